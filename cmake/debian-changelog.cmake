# Writes CHANGELOG.md (Keep a Changelog) as a Debian changelog, the form that
# a package's changelog.gz takes:
#   cmake -DIN=CHANGELOG.md -DOUT=changelog -DPACKAGE=vizsga -DMAINTAINER="..." -P this
# Each release becomes an entry, each of its sections a starred item, and the
# section's lines follow as they stand, indented under it.
file(STRINGS ${IN} lines ENCODING UTF-8)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(weekdays Sat Sun Mon Tue Wed Thu Fri)
set(out "")
set(trailer "")

foreach(line IN LISTS lines)
  if(line MATCHES "^## \\[([^]]+)\\] - ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    set(version ${CMAKE_MATCH_1})
    math(EXPR y "${CMAKE_MATCH_2}")
    math(EXPR m "${CMAKE_MATCH_3}")
    math(EXPR d "${CMAKE_MATCH_4}")
    # The day of the week by Zeller's congruence; January and February count
    # as months 13 and 14 of the year before.
    set(zy ${y})
    set(zm ${m})
    if(m LESS 3)
      math(EXPR zy "${y} - 1")
      math(EXPR zm "${m} + 12")
    endif()
    math(EXPR h "(${d} + 13 * (${zm} + 1) / 5 + ${zy} % 100 + ${zy} % 100 / 4 + ${zy} / 400 + 5 * (${zy} / 100)) % 7")
    list(GET weekdays ${h} weekday)
    math(EXPR month_index "${m} - 1")
    list(GET months ${month_index} month)
    string(APPEND out "${trailer}${PACKAGE} (${version}) unstable; urgency=medium\n\n")
    set(trailer "\n -- ${MAINTAINER}  ${weekday}, ${CMAKE_MATCH_4} ${month} ${y} 00:00:00 +0000\n\n")
  elseif(trailer STREQUAL "")
    # The preamble, before the first release.
  elseif(line MATCHES "^### (.+)$")
    string(APPEND out "  * ${CMAKE_MATCH_1}\n")
  elseif(NOT line STREQUAL "")
    string(APPEND out "    ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
file(WRITE ${OUT} "${out}${trailer}")
