# 32-bit x86 Linux with Debian's g++-i686-linux-gnu. An x86_64 kernel runs
# the programs and the tests directly, without an emulator.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VXBULLET_CROSS_TRIPLE i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
