# Cross-builds the 64-bit ARM Linux program on an x86-64 Debian machine with
# Debian's g++-aarch64-linux-gnu; tests run under QEMU user mode:
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
