# Cross build for another Linux machine with Debian's cross compilers. The
# preset names the target with VIZSGA_TARGET (a GNU triplet), and this file
# sets the rest:
#
#   aarch64-linux-gnu     arm64, tests under qemu-aarch64
#   arm-linux-gnueabihf   armhf, tests under qemu-arm
#   i686-linux-gnu        i386, tests run natively: this kernel runs 32-bit
#                         programs, and qemu-i386 hangs when one forks
#   s390x-linux-gnu       s390x (big-endian), tests under qemu-s390x
#
# Each needs Debian's g++-<triplet>, and qemu-user where it runs under qemu.
set(VIZSGA_TARGET "" CACHE STRING "GNU triplet of the target")
# The compiler checks' own projects need to know the target too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VIZSGA_TARGET)
set(CMAKE_SYSTEM_NAME Linux)
set(debian_arch_aarch64-linux-gnu arm64)
set(debian_arch_arm-linux-gnueabihf armhf)
set(debian_arch_i686-linux-gnu i386)
set(debian_arch_s390x-linux-gnu s390x)
set(qemu_aarch64-linux-gnu qemu-aarch64)
set(qemu_arm-linux-gnueabihf qemu-arm)
set(qemu_s390x-linux-gnu qemu-s390x)
if(NOT DEFINED debian_arch_${VIZSGA_TARGET})
  message(FATAL_ERROR "VIZSGA_TARGET must be one of the targets listed in ${CMAKE_CURRENT_LIST_FILE}")
endif()
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${VIZSGA_TARGET})
set(CMAKE_C_COMPILER ${VIZSGA_TARGET}-gcc)
set(CMAKE_CXX_COMPILER ${VIZSGA_TARGET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${VIZSGA_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The package is named for Debian's architecture.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${debian_arch_${VIZSGA_TARGET}} CACHE STRING "" FORCE)

# The one big-endian target: its C library cannot read the host's locales.
if(VIZSGA_TARGET STREQUAL "s390x-linux-gnu")
  set(VIZSGA_BIG_ENDIAN ON)
endif()

set(loader_aarch64-linux-gnu /lib/ld-linux-aarch64.so.1)
set(loader_arm-linux-gnueabihf /lib/ld-linux-armhf.so.3)
set(loader_s390x-linux-gnu /lib/ld64.so.1)

if(DEFINED qemu_${VIZSGA_TARGET})
  # The emulator runs the tests, and the tests start the program through it
  # too; execv needs its full path. The target's libraries are its own,
  # through multiarch (libc6:arm64 and the like), where they are installed,
  # as on a machine of that kind; else the cross compiler's. The loader and
  # the C library must come from the same place: a program whose loader is
  # the cross compiler's and whose libc is multiarch's hangs when it forks.
  find_program(VIZSGA_QEMU ${qemu_${VIZSGA_TARGET}} REQUIRED)
  if(EXISTS ${loader_${VIZSGA_TARGET}})
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VIZSGA_QEMU} -L /)
  else()
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VIZSGA_QEMU} -L /usr/${VIZSGA_TARGET})
  endif()
endif()
