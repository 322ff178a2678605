# 64-bit Windows with Debian's mingw-w64 (the POSIX-threads flavour, whose
# C++ library has std::thread and friends):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake
# The programs are linked statically, so each .exe needs only the DLLs that
# every Windows has; the tests run them under wine (test.sh's windows stage).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs the build makes are run under wine where they must run at all.
find_program(QWK_WINE wine)
if(QWK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QWK_WINE})
endif()
