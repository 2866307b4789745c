# What every Linux cross-build shares, for the processor the including
# toolchain file names in CMAKE_SYSTEM_PROCESSOR: Debian's cross g++ for it
# (<processor>-linux-gnu-g++), its libraries only, a static link, so that the
# program runs on any distribution without a sysroot, and QEMU user mode to
# run the tests and other programs built here (Debian's qemu-user).
set(CMAKE_SYSTEM_NAME Linux)
set(cross_triple ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)

set(CMAKE_C_COMPILER ${cross_triple}-gcc)
set(CMAKE_CXX_COMPILER ${cross_triple}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(PELKAN_QEMU NAMES qemu-${CMAKE_SYSTEM_PROCESSOR} qemu-${CMAKE_SYSTEM_PROCESSOR}-static)
if(PELKAN_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PELKAN_QEMU} -L /usr/${cross_triple})
endif()
