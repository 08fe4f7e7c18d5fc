# CPack project configuration of a cross build: the Depends field from
# dpkg-shlibdeps run on the programs for the package's architecture, with
# the cross compiler's library folders searched and the architecture
# qualifiers (libc6:arm64) and cross package names (libgcc-s1-arm64-cross)
# made plain, as a package of that architecture names its dependencies.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(VXBULLET_DPKG_SHLIBDEPS dpkg-shlibdeps REQUIRED)
set(work "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}/debian")
file(WRITE "${work}/debian/control" "Source: vxbullet\n\nPackage: vxbullet\nArchitecture: any\n")
set(search)
foreach(dir IN LISTS VXBULLET_LIBRARY_DIRS)
  if(IS_DIRECTORY "${dir}")
    list(APPEND search "-l${dir}")
  endif()
endforeach()
set(ENV{DEB_HOST_ARCH} "${VXBULLET_DEB_ARCH}")
execute_process(COMMAND "${VXBULLET_DPKG_SHLIBDEPS}" -O ${search} ${VXBULLET_PROGRAMS}
  WORKING_DIRECTORY "${work}"
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR NOT output MATCHES "^shlibs:Depends=")
  message(FATAL_ERROR "dpkg-shlibdeps failed on ${VXBULLET_PROGRAMS}:\n${errors}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" depends "${output}")
string(REPLACE ":${VXBULLET_DEB_ARCH}" "" depends "${depends}")
# A cross library's symbols file names its own package (libgcc-s1-arm64-cross)
# where the target system has the plain one.
string(REPLACE "-${VXBULLET_DEB_ARCH}-cross" "" depends "${depends}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
