# IBM Z Linux, a big-endian host, with Debian's g++-s390x-linux-gnu;
# programs and tests run under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(VXBULLET_CROSS_TRIPLE s390x-linux-gnu)
set(VXBULLET_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
