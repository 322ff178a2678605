# The part every cross toolchain of this tree shares: Debian's cross compiler
# for QWK_CROSS_TRIPLET (package g++-TRIPLET), the target's libraries from
# /usr/TRIPLET where that compiler keeps them, and the target's programs run
# on this machine by qemu-user (package qemu-user), so that ctest runs the
# suite and discovers its tests as it would natively. Included by one file a
# target, which sets QWK_CROSS_TRIPLET, QWK_CROSS_PROCESSOR, QWK_CROSS_QEMU,
# QWK_CROSS_LOADER (the dynamic loader's name) and QWK_CROSS_DEBIAN_ARCH.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${QWK_CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${QWK_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QWK_CROSS_TRIPLET}-g++)

# The compiler's own libraries are in /usr/TRIPLET; the target's packages
# (multiarch, such as libvterm-dev:ARCH for the tests) in /usr/lib/TRIPLET,
# their headers in /usr/include. Neither root finds the host's libraries,
# which are in /usr/lib/HOST-TRIPLET.
set(CMAKE_LIBRARY_ARCHITECTURE ${QWK_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH /usr/${QWK_CROSS_TRIPLET} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without binfmt_misc the host cannot start a target program by itself. qemu
# runs the target's dynamic loader, which loads the program with the
# target's libraries. qemu's -L would find the loader too, but it also
# answers every absolute path that exists under its prefix from there (its
# `/` lists bin, include and lib), which the programs, walking up from their
# working directory to find a board's drive, would see as the host's.
find_program(QWK_CROSS_EMULATOR ${QWK_CROSS_QEMU})
if(QWK_CROSS_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QWK_CROSS_EMULATOR} /usr/${QWK_CROSS_TRIPLET}/lib/${QWK_CROSS_LOADER}
      --library-path /usr/${QWK_CROSS_TRIPLET}/lib:/usr/lib/${QWK_CROSS_TRIPLET})
endif()

# The Debian architecture of the package that cpack makes.
set(QWKCONV_DEBIAN_ARCH ${QWK_CROSS_DEBIAN_ARCH})
