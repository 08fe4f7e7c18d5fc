# Installation, the Debian package (cpack -G DEB) and the Windows ZIP
# (cpack -G ZIP in a Windows build). Included from the top CMakeLists.txt
# after the programs are defined.

include(GNUInstallDirs)
set(VXBULLET_SCRIPTS ${CMAKE_CURRENT_LIST_DIR})
set(VXBULLET_GENERATED ${PROJECT_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${VXBULLET_GENERATED})

# Every manual page in man/, so that a new one is installed without an
# edit here; a program's page only where that program is built.
file(GLOB VXBULLET_MAN_PAGES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/man/*.1 ${PROJECT_SOURCE_DIR}/man/*.5)
list(SORT VXBULLET_MAN_PAGES)
set(vxbullet_pages)
foreach(page IN LISTS VXBULLET_MAN_PAGES)
  get_filename_component(name ${page} NAME)
  get_filename_component(stem ${page} NAME_WLE)
  if(name MATCHES "\\.1$" AND stem MATCHES "^vx" AND NOT TARGET ${stem})
    continue()
  endif()
  list(APPEND vxbullet_pages ${page})
endforeach()
set(VXBULLET_MAN_PAGES ${vxbullet_pages})

# Text files for Windows get CR LF line ends.
function(vxbullet_crlf_copy source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${output} -P ${VXBULLET_SCRIPTS}/to-crlf.cmake
    DEPENDS ${source} ${VXBULLET_SCRIPTS}/to-crlf.cmake
    VERBATIM)
endfunction()

set(vxbullet_examples_text
  VXBULLET.CFG VALLTIME.DAT.csv VEXO.MB4.csv VEXO.SCR.csv GAMEHIGH.DAT.csv)
set(vxbullet_examples_binary VALLTIME.DAT VEXO.MB4 VEXO.SCR GAMEHIGH.DAT)

set(VXBULLET_DEB_MAINTAINER "The vxbullet authors <vxbullet@example.org>"
  CACHE STRING "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME vxbullet)
set(CPACK_PACKAGE_VENDOR "the vxbullet authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bulletin screens from the Vexo card game's score files")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

if(WIN32)
  # vxbullet-VERSION-win64.zip: the programs, README, LICENSE and NEWS, the
  # sysop's guide, the manual pages as HTML and the examples, all text with
  # CR LF.
  install(TARGETS vxbullet vxscores RUNTIME DESTINATION .)
  set(vxbullet_outputs)
  # README.txt is written for Windows; the guide leaves out what only a
  # POSIX system has.
  foreach(pair package/windows/README.txt:README.txt LICENSE:LICENSE.txt NEWS:NEWS.txt)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 from)
    list(GET pair 1 to)
    vxbullet_crlf_copy(${PROJECT_SOURCE_DIR}/${from} ${VXBULLET_GENERATED}/${to})
    install(FILES ${VXBULLET_GENERATED}/${to} DESTINATION .)
    list(APPEND vxbullet_outputs ${VXBULLET_GENERATED}/${to})
  endforeach()
  add_custom_command(OUTPUT ${VXBULLET_GENERATED}/doc/sysop-guide.txt
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/docs/sysop-guide.md
            -DOUT=${VXBULLET_GENERATED}/doc/sysop-guide.txt -P ${VXBULLET_SCRIPTS}/windows-guide.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/sysop-guide.md ${VXBULLET_SCRIPTS}/windows-guide.cmake
    VERBATIM)
  install(FILES ${VXBULLET_GENERATED}/doc/sysop-guide.txt DESTINATION doc)
  list(APPEND vxbullet_outputs ${VXBULLET_GENERATED}/doc/sysop-guide.txt)
  foreach(name IN LISTS vxbullet_examples_text)
    vxbullet_crlf_copy(${PROJECT_SOURCE_DIR}/examples/${name} ${VXBULLET_GENERATED}/examples/${name})
    install(FILES ${VXBULLET_GENERATED}/examples/${name} DESTINATION examples)
    list(APPEND vxbullet_outputs ${VXBULLET_GENERATED}/examples/${name})
  endforeach()
  list(TRANSFORM vxbullet_examples_binary PREPEND ${PROJECT_SOURCE_DIR}/examples/)
  install(FILES ${vxbullet_examples_binary} DESTINATION examples)

  find_program(VXBULLET_MANDOC mandoc)
  if(VXBULLET_MANDOC)
    foreach(page IN LISTS VXBULLET_MAN_PAGES)
      get_filename_component(name ${page} NAME)
      set(html ${VXBULLET_GENERATED}/doc/${name}.html)
      # Links between the pages point at the HTML files beside them.
      add_custom_command(OUTPUT ${html}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${VXBULLET_GENERATED}/doc
        COMMAND ${VXBULLET_MANDOC} -T html -O man=%N.%S.html ${page} > ${html}.tmp
        COMMAND ${CMAKE_COMMAND} -DIN=${html}.tmp -DOUT=${html} -P ${VXBULLET_SCRIPTS}/to-crlf.cmake
        COMMAND ${CMAKE_COMMAND} -E rm ${html}.tmp
        DEPENDS ${page}
        VERBATIM)
      install(FILES ${html} DESTINATION doc)
      list(APPEND vxbullet_outputs ${html})
    endforeach()
  else()
    message(WARNING "The ZIP has no manual pages: making their HTML needs mandoc")
  endif()
  add_custom_target(windows-package-files ALL DEPENDS ${vxbullet_outputs})

  set(CPACK_GENERATOR ZIP)
  set(CPACK_STRIP_FILES ON)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME vxbullet-${PROJECT_VERSION}-win64)
  else()
    set(CPACK_PACKAGE_FILE_NAME vxbullet-${PROJECT_VERSION}-win32)
  endif()
  include(CPack)
  return()
endif()

# Installation: relative destinations, so both `cmake --install build
# --prefix P` and `DESTDIR=D cmake --install build` work.
install(TARGETS vxbullet vxscores RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vxpreview)
  install(TARGETS vxpreview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Manual pages and the changelog compressed as Debian wants them: gzip -9
# without the name and time stamp, the same bytes in every build.
find_program(VXBULLET_GZIP gzip REQUIRED)
set(vxbullet_outputs)
foreach(page IN LISTS VXBULLET_MAN_PAGES)
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE ".*\\." "" section ${name})
  set(gz ${VXBULLET_GENERATED}/man/${name}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VXBULLET_GENERATED}/man
    COMMAND ${VXBULLET_GZIP} -9n -c ${page} > ${gz}
    DEPENDS ${page}
    VERBATIM)
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  list(APPEND vxbullet_outputs ${gz})
endforeach()

# The Debian changelog, made from NEWS (a native package's is changelog.gz).
set(changelog ${VXBULLET_GENERATED}/changelog)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND ${VXBULLET_SCRIPTS}/news-to-changelog ${PROJECT_SOURCE_DIR}/NEWS ${VXBULLET_DEB_MAINTAINER} > ${changelog}
  COMMAND ${VXBULLET_GZIP} -9n -f ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/NEWS ${VXBULLET_SCRIPTS}/news-to-changelog
  VERBATIM)
list(APPEND vxbullet_outputs ${changelog}.gz)
add_custom_target(package-files ALL DEPENDS ${vxbullet_outputs})

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/NEWS ${changelog}.gz ${PROJECT_SOURCE_DIR}/package/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The sysop's guide where README's link finds it.
install(FILES ${PROJECT_SOURCE_DIR}/docs/sysop-guide.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
list(TRANSFORM vxbullet_examples_text PREPEND ${PROJECT_SOURCE_DIR}/examples/ OUTPUT_VARIABLE vxbullet_text)
list(TRANSFORM vxbullet_examples_binary PREPEND ${PROJECT_SOURCE_DIR}/examples/ OUTPUT_VARIABLE vxbullet_binary)
install(FILES ${vxbullet_text} ${vxbullet_binary} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/examples/make-scores DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# The systemd units are examples to copy and edit (user, directory, time),
# never installed as system units.
install(FILES ${PROJECT_SOURCE_DIR}/examples/systemd/vxbullet.service
              ${PROJECT_SOURCE_DIR}/examples/systemd/vxbullet.timer
              ${PROJECT_SOURCE_DIR}/examples/systemd/vxbullet.path
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/systemd)
install(FILES ${PROJECT_SOURCE_DIR}/package/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME vxbullet)

# Remakes the example score files from the CSV files beside them.
add_custom_target(example-scores
  COMMAND ${PROJECT_SOURCE_DIR}/examples/make-scores $<TARGET_FILE:vxscores>
  DEPENDS vxscores
  COMMENT "Making examples/*.DAT, VEXO.MB4 and VEXO.SCR from their CSV files")

# A Debian package: cpack -G DEB in the build directory. The description's
# lines stay within 80 columns.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DESCRIPTION "vxbullet reads the score files of the Vexo card game and writes
bulletin screens for a BBS: the all-time and last month's best players,
the top ten and the ten best single games, as ANSI, code page 437 text and
RIPscrip screen files. vxscores shows the score files as a table, CSV or
JSON and makes score files from CSV.")
if(TARGET vxpreview)
  string(APPEND CPACK_PACKAGE_DESCRIPTION
    " vxpreview draws the screen files as PNG\npictures, HTML pages and SVG drawings.")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VXBULLET_DEB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# The package's architecture is the one the compiler builds for, so that a
# cross build gives an arm64 or armhf package.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
  OUTPUT_VARIABLE VXBULLET_TARGET_TRIPLET OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
find_program(VXBULLET_DPKG_ARCHITECTURE dpkg-architecture)
if(VXBULLET_DPKG_ARCHITECTURE AND VXBULLET_TARGET_TRIPLET)
  execute_process(COMMAND ${VXBULLET_DPKG_ARCHITECTURE} -t ${VXBULLET_TARGET_TRIPLET} -qDEB_HOST_ARCH
    OUTPUT_VARIABLE VXBULLET_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(VXBULLET_DEB_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VXBULLET_DEB_ARCH})
endif()

if(NOT CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  # dpkg-shlibdeps finds a cross build's libraries in the cross compiler's
  # folder, and names them with an architecture (libc6:arm64) that a
  # package of that architecture leaves out; that is done at packaging
  # time, when the programs exist.
  set(vxbullet_programs $<TARGET_FILE:vxbullet> $<TARGET_FILE:vxscores>)
  if(TARGET vxpreview)
    list(APPEND vxbullet_programs $<TARGET_FILE:vxpreview>)
  endif()
  file(GENERATE OUTPUT ${VXBULLET_GENERATED}/cpack-project-config.cmake CONTENT "\
set(VXBULLET_PROGRAMS \"${vxbullet_programs}\")
set(VXBULLET_DEB_ARCH \"${VXBULLET_DEB_ARCH}\")
set(VXBULLET_LIBRARY_DIRS \"/usr/${VXBULLET_TARGET_TRIPLET}/lib;${CMAKE_SYSROOT}/usr/lib/${VXBULLET_TARGET_TRIPLET}\")
include(\"${VXBULLET_SCRIPTS}/cross-shlibdeps.cmake\")
")
  set(CPACK_PROJECT_CONFIG_FILE ${VXBULLET_GENERATED}/cpack-project-config.cmake)
endif()

# The programs are stripped before packing, and with SOURCE_DATE_EPOCH set
# no file is packed with a time later than that.
set(CPACK_VXBULLET_STRIP ${CMAKE_STRIP})
set(CPACK_VXBULLET_PROGRAMS vxbullet vxscores vxpreview)
set(CPACK_PRE_BUILD_SCRIPTS ${VXBULLET_SCRIPTS}/cpack-prepare.cmake)
include(CPack)
