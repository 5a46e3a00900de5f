# Writes the page with the program inside it:
#   cmake -DPAGE=vizsga.html -DPROGRAM=vizsga.js -DTABLE=table.js -DEXAMPLE=input.txt
#         -DVERSION=1.3.0 -DOUT=out.html -P this
# The scripts and the example exam go into script elements, so no
# "</script" may stand in them; in JavaScript "<\/script" means the same,
# and the example holds none.
cmake_minimum_required(VERSION 3.21)
file(READ ${PAGE} page)
file(READ ${PROGRAM} program)
file(READ ${EXAMPLE} example)
file(READ ${TABLE} table)
string(FIND "${example}" "</script" at)
if(NOT at LESS 0)
  message(FATAL_ERROR "${EXAMPLE} may hold no </script")
endif()
string(REPLACE "</script" "<\\/script" program "${program}")
string(REPLACE "</script" "<\\/script" table "${table}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@EXAMPLE@" "${example}" page "${page}")
string(REPLACE "@TABLE@" "${table}" page "${page}")
string(FIND "${page}" "@PROGRAM@" at)
if(at LESS 0)
  message(FATAL_ERROR "${PAGE} has no @PROGRAM@ to replace")
endif()
string(REPLACE "@PROGRAM@" "${program}" page "${page}")
file(WRITE ${OUT} "${page}")
