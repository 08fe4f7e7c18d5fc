# Shared part of the Linux cross toolchains: Debian's cross compilers for
# VXBULLET_CROSS_TRIPLE, the target's headers and libraries under
# /usr/${VXBULLET_CROSS_TRIPLE}, and, when VXBULLET_CROSS_QEMU names a
# qemu-user program that is installed, CTest and the tests start the target's
# programs through it (no binfmt_misc registration needed).
set(CMAKE_SYSTEM_NAME Linux)

find_program(CMAKE_CXX_COMPILER NAMES ${VXBULLET_CROSS_TRIPLE}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${VXBULLET_CROSS_TRIPLE}-gcc REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${VXBULLET_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(VXBULLET_CROSS_QEMU)
  find_program(VXBULLET_QEMU NAMES ${VXBULLET_CROSS_QEMU} NO_CMAKE_FIND_ROOT_PATH)
  if(VXBULLET_QEMU)
    # -L: the target's dynamic loader and shared libraries, for the test
    # programs (vxbullet and vxscores themselves are static).
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VXBULLET_QEMU} -L /usr/${VXBULLET_CROSS_TRIPLE})
  endif()
endif()
