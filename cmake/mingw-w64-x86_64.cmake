# Cross build for 64-bit Windows with mingw-w64 (Debian package
# g++-mingw-w64-x86-64-posix). The runtime is linked statically, so that
# vizsga.exe needs no DLL of the toolchain beside it, and the tests run
# under wine (Debian package wine64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VIZSGA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VIZSGA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VIZSGA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VIZSGA_MINGW_PREFIX}-windres)
set(CMAKE_STRIP ${VIZSGA_MINGW_PREFIX}-strip)
set(CMAKE_FIND_ROOT_PATH /usr/${VIZSGA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No time stamp in the executable, so that two builds give the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

# Debian's wine64 keeps its loader out of the PATH.
find_program(VIZSGA_WINE NAMES wine64 wine HINTS /usr/lib/wine)
if(VIZSGA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VIZSGA_WINE})
endif()
