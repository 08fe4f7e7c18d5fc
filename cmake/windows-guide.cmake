cmake_minimum_required(VERSION 3.25)
# The sysop's guide of the Windows ZIP: docs/sysop-guide.md without what
# only a POSIX system has (cmake -DIN=... -DOUT=... -P windows-guide.cmake).
# Left out: the sections named in SECTIONS, whole with their subsections,
# and their lines in the list of contents; every part between a line
# "<!-- not on Windows -->" and a line "<!-- end not on Windows -->"; and
# every other line that ends in "<!-- not on Windows -->" (a table row,
# whose extra cell Markdown ignores).
# Every line of OUT ends in CR LF.
set(SECTIONS "Schedule" "Preview and web")
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")

foreach(section IN LISTS SECTIONS)
  string(TOLOWER "${section}" anchor)
  string(REPLACE " " "-" anchor "${anchor}")
  string(REPLACE "- [${section}](#${anchor})\n" "" text "${text}")
  string(FIND "${text}" "\n## ${section}\n" begin)
  if(begin EQUAL -1)
    message(FATAL_ERROR "${IN} has no section \"${section}\"")
  endif()
  math(EXPR after "${begin} + 1")
  string(SUBSTRING "${text}" ${after} -1 rest)
  string(FIND "${rest}" "\n## " end)
  string(SUBSTRING "${text}" 0 ${after} head)
  if(end EQUAL -1)
    set(text "${head}")
  else()
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${rest}" ${end} -1 tail)
    set(text "${head}${tail}")
  endif()
endforeach()

# Whole lines only: the marker of a block is a line of its own.
set(open "\n<!-- not on Windows -->\n")
set(close "\n<!-- end not on Windows -->\n")
string(LENGTH "${close}" close_length)
while(TRUE)
  string(FIND "${text}" "${open}" begin)
  if(begin EQUAL -1)
    break()
  endif()
  string(FIND "${text}" "${close}" end)
  if(end LESS begin)
    message(FATAL_ERROR "${IN}: a line \"<!-- not on Windows -->\" without its end")
  endif()
  math(EXPR begin "${begin} + 1")
  string(SUBSTRING "${text}" 0 ${begin} head)
  math(EXPR end "${end} + ${close_length}")
  string(SUBSTRING "${text}" ${end} -1 tail)
  set(text "${head}${tail}")
endwhile()

# A line with the marker at its end, after the blocks are gone.
string(REGEX REPLACE "[^\n]*<!-- not on Windows -->\n" "" text "${text}")

string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
