# Compiler and linker flags for hardened and reproducible builds, as a
# distribution builds its packages. Included from the top CMakeLists.txt
# before the first target, so every program gets them.
#
#   VXBULLET_HARDEN        stack protector, fortified C library calls,
#                          position-independent executables, read-only
#                          relocations bound at start (RELRO, BIND_NOW)
#   VXBULLET_REPRODUCIBLE  no build or source path in the programs, so two
#                          builds of one commit in different folders give the
#                          same bytes
#
# CMake takes CXXFLAGS and LDFLAGS from the environment at the first
# configure; CPPFLAGS, which it does not read, is added here, so that
# `eval "$(dpkg-buildflags --export=sh)"` before configuring gives the
# distribution's flags in full.

include(CheckCXXCompilerFlag)

option(VXBULLET_HARDEN "Build with the hardening flags of a distribution package" OFF)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(vxbullet_reproducible_default ON)
else()
  set(vxbullet_reproducible_default OFF)
endif()
option(VXBULLET_REPRODUCIBLE "Keep the source and build paths out of the programs"
  ${vxbullet_reproducible_default})

if(DEFINED ENV{CPPFLAGS} AND NOT "$ENV{CPPFLAGS}" STREQUAL "")
  separate_arguments(vxbullet_cppflags UNIX_COMMAND "$ENV{CPPFLAGS}")
  add_compile_options(${vxbullet_cppflags})
endif()

if(VXBULLET_HARDEN AND NOT MSVC)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # _FORTIFY_SOURCE works only with optimisation; a value already given
  # in CPPFLAGS or CXXFLAGS is kept.
  if(NOT "$ENV{CPPFLAGS} ${CMAKE_CXX_FLAGS}" MATCHES "_FORTIFY_SOURCE")
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "VXBULLET_HAS${flag}" var)
    check_cxx_compiler_flag(${flag} ${var})
    if(${var})
      add_compile_options(${flag})
    endif()
  endforeach()
  if(NOT WIN32 AND NOT APPLE)
    add_link_options(LINKER:-z,relro LINKER:-z,now)
  endif()
  if(NOT WIN32)
    include(CheckPIESupported)
    check_pie_supported(OUTPUT_VARIABLE vxbullet_pie_output LANGUAGES CXX)
    if(CMAKE_CXX_LINK_PIE_SUPPORTED)
      set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    else()
      message(WARNING "The linker makes no position-independent executables: ${vxbullet_pie_output}")
    endif()
  endif()
endif()

if(VXBULLET_REPRODUCIBLE AND NOT MSVC)
  # The build folder is mapped after the source folder, so that it wins
  # where it lies inside the source tree.
  add_compile_options(
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
    -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
endif()
