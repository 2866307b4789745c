# Cross-builds the program for big-endian s390x Linux on an x86-64 Debian
# machine with Debian's g++-s390x-linux-gnu, to prove that nothing in the
# encoded form depends on the processor's byte order; tests run under QEMU
# user mode:
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
