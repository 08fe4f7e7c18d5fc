# Runs the native POSIX program and another build of it (Windows, or a
# cross build for another host) on the examples, each in its own copy of
# them, and compares the screen files they write byte for byte.
#   -DPOSIX_PROGRAM=  the native build's vxbullet
#   -DPROGRAM=        the other build's vxbullet
#   -DEMULATOR=       what starts the other build (wine, qemu-user), its
#                     words separated by "|"; empty to start it directly
#   -DLABEL=          the other build's name in messages
#   -DEXAMPLES= -DWORK=  the examples directory and a scratch directory
if(NOT POSIX_PROGRAM OR NOT EXISTS "${POSIX_PROGRAM}")
  message("no POSIX build at '${POSIX_PROGRAM}': skipped")
  return()
endif()
if(NOT LABEL)
  set(LABEL other)
endif()
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE "${WORK}")
foreach(side IN ITEMS posix other)
  file(COPY "${EXAMPLES}/" DESTINATION "${WORK}/${side}"
       FILES_MATCHING PATTERN "*.DAT" PATTERN "*.MB4" PATTERN "*.SCR" PATTERN "*.CFG")
endforeach()
execute_process(COMMAND "${POSIX_PROGRAM}" VXBULLET.CFG WORKING_DIRECTORY "${WORK}/posix"
                RESULT_VARIABLE posix_status OUTPUT_VARIABLE posix_out ERROR_VARIABLE posix_err)
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" VXBULLET.CFG WORKING_DIRECTORY "${WORK}/other"
                RESULT_VARIABLE other_status OUTPUT_VARIABLE other_out ERROR_VARIABLE other_err)
if(NOT posix_status EQUAL 0 OR NOT other_status EQUAL 0)
  message(FATAL_ERROR "exit status: POSIX ${posix_status}, ${LABEL} ${other_status}\n${posix_err}${other_err}")
endif()
foreach(file IN ITEMS vxbullet.ans vxbullet.msg vxbullet.rip)
  if(NOT EXISTS "${WORK}/other/${file}")
    message(FATAL_ERROR "the ${LABEL} program wrote no ${file}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/posix/${file}" "${WORK}/other/${file}"
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${file} differs between the POSIX and the ${LABEL} build")
  endif()
  file(SIZE "${WORK}/other/${file}" size)
  message("${file}: ${size} bytes, identical")
endforeach()
