# Build for the browser with Debian's emscripten (package emscripten, which
# needs node-acorn). The tests run under node.
#
# emcc's JavaScript optimizer needs Debian's acorn, which a node that is not
# Debian's finds only through NODE_PATH; so every link goes through env.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
# Under node 18 and later the loader of emscripten 3.1.6 fetches its .wasm
# with node's fetch, which takes no file path; without it, it reads the file.
find_program(VIZSGA_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VIZSGA_NODE} --no-experimental-fetch)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
