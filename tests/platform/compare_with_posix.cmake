# Runs the POSIX and the Windows program on the examples, each in its own
# copy of them, and compares the screen files they write byte for byte.
if(NOT POSIX_PROGRAM OR NOT EXISTS "${POSIX_PROGRAM}")
  message("no POSIX build at '${POSIX_PROGRAM}': skipped")
  return()
endif()
file(REMOVE_RECURSE "${WORK}")
foreach(side IN ITEMS posix windows)
  file(COPY "${EXAMPLES}/" DESTINATION "${WORK}/${side}"
       FILES_MATCHING PATTERN "*.DAT" PATTERN "*.MB4" PATTERN "*.SCR" PATTERN "*.CFG")
endforeach()
execute_process(COMMAND "${POSIX_PROGRAM}" VXBULLET.CFG WORKING_DIRECTORY "${WORK}/posix"
                RESULT_VARIABLE posix_status OUTPUT_VARIABLE posix_out ERROR_VARIABLE posix_err)
execute_process(COMMAND ${EMULATOR} "${WINDOWS_PROGRAM}" VXBULLET.CFG WORKING_DIRECTORY "${WORK}/windows"
                RESULT_VARIABLE windows_status OUTPUT_VARIABLE windows_out ERROR_VARIABLE windows_err)
if(NOT posix_status EQUAL 0 OR NOT windows_status EQUAL 0)
  message(FATAL_ERROR "exit status: POSIX ${posix_status}, Windows ${windows_status}\n${posix_err}${windows_err}")
endif()
foreach(file IN ITEMS vxbullet.ans vxbullet.msg vxbullet.rip)
  if(NOT EXISTS "${WORK}/windows/${file}")
    message(FATAL_ERROR "the Windows program wrote no ${file}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/posix/${file}" "${WORK}/windows/${file}"
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${file} differs between the POSIX and the Windows build")
  endif()
  file(SIZE "${WORK}/windows/${file}" size)
  message("${file}: ${size} bytes, identical")
endforeach()
