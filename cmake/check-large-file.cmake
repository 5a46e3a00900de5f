# Fails when PROGRAM, a 32-bit Linux program, imports a file function of the
# C library that takes 32-bit offsets, such as fopen instead of fopen64.
#
#   cmake -DNM=<nm of the target> -DPROGRAM=<program> -P check-large-file.cmake
#
# The program must import fopen64: a list that holds neither fopen nor
# fopen64 means that the imports could not be read, which is no pass.
cmake_policy(SET CMP0057 NEW) # IN_LIST
execute_process(COMMAND ${NM} -D --undefined-only ${PROGRAM}
  OUTPUT_VARIABLE imports RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} cannot list the imports of ${PROGRAM}")
endif()
# Each line is "U name" or "U name@version".
string(REGEX MATCHALL "U [A-Za-z0-9_]+" names "${imports}")
list(TRANSFORM names REPLACE "^U " "")
if(NOT "fopen64" IN_LIST names)
  message(FATAL_ERROR "${PROGRAM} does not import fopen64: "
    "it was not built for large files, or its imports were not read")
endif()
set(offset_functions fopen freopen fseeko ftello fgetpos fsetpos tmpfile open openat creat
  lseek pread pwrite truncate ftruncate stat fstat lstat fstatat statvfs fstatvfs
  __xstat __fxstat __lxstat __fxstatat mmap readdir scandir)
foreach(name IN LISTS offset_functions)
  if(name IN_LIST names)
    message(FATAL_ERROR "${PROGRAM} imports ${name}, which takes 32-bit offsets; "
      "build it with _FILE_OFFSET_BITS=64")
  endif()
endforeach()
