# Writes the page with the program inside it:
#   cmake -DPAGE=vizsga.html -DPROGRAM=vizsga.js -DVERSION=1.2.0 -DOUT=out.html -P this
# The program's script goes into a script element that is not run as such,
# so no "</script" may stand in it; in JavaScript "<\/script" means the same.
cmake_minimum_required(VERSION 3.21)
file(READ ${PAGE} page)
file(READ ${PROGRAM} program)
string(REPLACE "</script" "<\\/script" program "${program}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(FIND "${page}" "@PROGRAM@" at)
if(at LESS 0)
  message(FATAL_ERROR "${PAGE} has no @PROGRAM@ to replace")
endif()
string(REPLACE "@PROGRAM@" "${program}" page "${page}")
file(WRITE ${OUT} "${page}")
