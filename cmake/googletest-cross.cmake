# GoogleTest for a cross build: compiled from the sources that Debian's
# libgtest-dev installs, by the cross compiler, with GoogleTest's own
# warning flags rather than the project's.
set(VXBULLET_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for a cross build")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${VXBULLET_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(target IN ITEMS gtest gtest_main gmock gmock_main)
  if(TARGET ${target})
    set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS "")
  endif()
endforeach()
