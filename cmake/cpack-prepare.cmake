# CPack, after the files are staged and before they are packed: strips the
# programs as Debian's packaging tools do (no .comment or .note section
# either), and with SOURCE_DATE_EPOCH set gives every staged file no later
# time than that, so that two builds of one commit pack the same bytes.
cmake_policy(VERSION 3.25)
if(CPACK_VXBULLET_STRIP)
  file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
  foreach(file IN LISTS staged)
    get_filename_component(name "${file}" NAME)
    get_filename_component(dir "${file}" DIRECTORY)
    get_filename_component(dir "${dir}" NAME)
    if(dir STREQUAL "bin" AND name IN_LIST CPACK_VXBULLET_PROGRAMS)
      execute_process(COMMAND "${CPACK_VXBULLET_STRIP}" --remove-section=.comment
                              --remove-section=.note --strip-unneeded "${file}"
                      RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "Cannot strip ${file}")
      endif()
    endif()
  endforeach()
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND find "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" -newermt "@$ENV{SOURCE_DATE_EPOCH}"
                          -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Cannot set the time of the staged files")
  endif()
endif()
