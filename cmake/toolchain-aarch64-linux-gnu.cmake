# 64-bit ARM Linux (Raspberry Pi 3 and later, most current boards) with
# Debian's g++-aarch64-linux-gnu; programs and tests run under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VXBULLET_CROSS_TRIPLE aarch64-linux-gnu)
set(VXBULLET_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
