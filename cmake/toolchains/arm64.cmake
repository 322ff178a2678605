# Cross build for a 64-bit ARM system (Raspberry Pi OS 64-bit, ARM servers):
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm64.cmake
#
# Needs the Debian packages g++-aarch64-linux-gnu and, to run the tests, qemu-user.
set(QWK_CROSS_TRIPLET aarch64-linux-gnu)
set(QWK_CROSS_PROCESSOR aarch64)
set(QWK_CROSS_QEMU qemu-aarch64)
set(QWK_CROSS_LOADER ld-linux-aarch64.so.1)
set(QWK_CROSS_DEBIAN_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
