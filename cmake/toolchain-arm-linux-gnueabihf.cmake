# 32-bit ARM Linux with hardware floating point (Debian armhf: older
# Raspberry Pi OS and other boards) with Debian's g++-arm-linux-gnueabihf;
# programs and tests run under qemu-arm where it is installed.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(VXBULLET_CROSS_TRIPLE arm-linux-gnueabihf)
set(VXBULLET_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
