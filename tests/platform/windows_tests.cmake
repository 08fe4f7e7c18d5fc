# Windows-only tests: the sharing modes, the console and the program's runs,
# against the real Windows API (under wine on Linux). The test program,
# the file holder and the examples sit beside vxbullet.exe, where the tests
# find them.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  # The wine prefix is made now, once, so that the test discovery at build
  # time does not wait for it.
  execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --prepare)
endif()
add_executable(hold_file ${CMAKE_CURRENT_LIST_DIR}/hold_file.cpp)
add_executable(windows_tests ${CMAKE_CURRENT_LIST_DIR}/windows_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/temp_dir.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/record_bytes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/program_run_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/held_lock_win32.cpp)
target_include_directories(windows_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(windows_tests PRIVATE vxcore GTest::gtest_main)
set_target_properties(hold_file windows_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
add_dependencies(windows_tests hold_file vxbullet)
add_dependencies(windows_tests vxscores)
file(COPY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${PROJECT_BINARY_DIR}/windows-examples
     FILES_MATCHING PATTERN "*.DAT" PATTERN "*.MB4" PATTERN "*.SCR" PATTERN "*.CFG")
gtest_discover_tests(windows_tests WORKING_DIRECTORY ${PROJECT_BINARY_DIR} DISCOVERY_TIMEOUT 60)

# The screen files of the examples, byte for byte as the POSIX build writes
# them. Skipped when no POSIX build is at hand.
set(VXBULLET_POSIX_PROGRAM "" CACHE FILEPATH "The POSIX build's vxbullet, to compare the screen files with")
add_test(NAME windows.examples_match_posix_build
         COMMAND ${CMAKE_COMMAND}
                 -DPOSIX_PROGRAM=${VXBULLET_POSIX_PROGRAM}
                 -DPROGRAM=$<TARGET_FILE:vxbullet>
                 -DLABEL=Windows
                 -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
                 -DEXAMPLES=${PROJECT_SOURCE_DIR}/examples
                 -DWORK=${CMAKE_CURRENT_BINARY_DIR}/compare
                 -P ${CMAKE_CURRENT_LIST_DIR}/compare_with_posix.cmake)
set_tests_properties(windows.examples_match_posix_build PROPERTIES SKIP_REGULAR_EXPRESSION "no POSIX build at")

# The console tests need a console: under wine, a program whose standard
# input is a terminal may have one.
add_executable(windows_console_tests ${CMAKE_CURRENT_LIST_DIR}/windows_console_test.cpp)
target_link_libraries(windows_console_tests PRIVATE vxcore GTest::gtest_main)
find_program(VXBULLET_SCRIPT script)
if(CMAKE_CROSSCOMPILING AND VXBULLET_SCRIPT)
  add_test(NAME windows.console
           COMMAND ${PROJECT_SOURCE_DIR}/cmake/on-pty ${CMAKE_CROSSCOMPILING_EMULATOR}
                   $<TARGET_FILE:windows_console_tests> --gtest_color=no)
  set_tests_properties(windows.console PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
else()
  gtest_discover_tests(windows_console_tests DISCOVERY_TIMEOUT 60)
endif()

# The ZIP that cpack -G ZIP makes, unpacked and its programs run on its
# examples.
if(CMAKE_HOST_UNIX)
  add_test(NAME windows.zip_package
           COMMAND sh ${PROJECT_SOURCE_DIR}/tests/package/windows_zip_test.sh ${PROJECT_BINARY_DIR}
                   ${PROJECT_SOURCE_DIR} "${CMAKE_CROSSCOMPILING_EMULATOR}" "${VXBULLET_POSIX_PROGRAM}")
  set_tests_properties(windows.zip_package PROPERTIES SKIP_RETURN_CODE 77)
endif()
