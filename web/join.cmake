# Joins the page's modules into the one file that is the page:
#   cmake -DPAGE=page.html -DOUT=vizsga.html -DVERSION=1.5.0
#         -DPARTS=STYLE=style.css|PAGE=page.bundle.js|...|PROGRAM=vizsga.js -P join.cmake
# Each @NAME@ of the page becomes the file of that name, in the order given
# (the program last: it is large, and nothing in it is replaced). The parts
# stand inside script and style elements, so no "</script" or "</style" may
# stand in them; in JavaScript "<\/script" means the same.
cmake_minimum_required(VERSION 3.21)
file(READ ${PAGE} page)
string(REPLACE "|" ";" PARTS "${PARTS}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
foreach(part IN LISTS PARTS)
  string(FIND "${part}" "=" at)
  string(SUBSTRING "${part}" 0 ${at} name)
  math(EXPR from "${at} + 1")
  string(SUBSTRING "${part}" ${from} -1 path)
  file(READ ${path} text)
  if(path MATCHES "\\.js$")
    string(REPLACE "</script" "<\\/script" text "${text}")
  else()
    string(FIND "${text}" "</s" closing)
    if(NOT closing LESS 0)
      message(FATAL_ERROR "${path} may hold no </script or </style")
    endif()
  endif()
  string(FIND "${page}" "@${name}@" at)
  if(at LESS 0)
    message(FATAL_ERROR "${PAGE} has no @${name}@ to replace")
  endif()
  string(REPLACE "@${name}@" "${text}" page "${page}")
endforeach()
file(WRITE ${OUT} "${page}")
