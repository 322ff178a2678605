# Cross build for a 32-bit ARM system with hardware floating point
# (Raspberry Pi OS 32-bit):
#
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/armhf.cmake
#
# Needs the Debian packages g++-arm-linux-gnueabihf and, to run the tests, qemu-user.
set(QWK_CROSS_TRIPLET arm-linux-gnueabihf)
set(QWK_CROSS_PROCESSOR arm)
set(QWK_CROSS_QEMU qemu-arm)
set(QWK_CROSS_LOADER ld-linux-armhf.so.3)
set(QWK_CROSS_DEBIAN_ARCH armhf)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
