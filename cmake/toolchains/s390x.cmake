# Cross build for IBM Z (s390x), the big-endian target, on which the suite
# proves that the records never follow the host's byte order:
#
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/s390x.cmake
#
# Needs the Debian packages g++-s390x-linux-gnu and, to run the tests, qemu-user.
set(QWK_CROSS_TRIPLET s390x-linux-gnu)
set(QWK_CROSS_PROCESSOR s390x)
set(QWK_CROSS_QEMU qemu-s390x)
set(QWK_CROSS_LOADER ld64.so.1)
set(QWK_CROSS_DEBIAN_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
