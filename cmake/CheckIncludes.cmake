# Refuses an include that finds its file by a way around the layers' include roots: a path holding "..", or an
# absolute one. A quoted include is looked up in the including file's folder before any include root, and ".." in a
# path walks out of the folder a root's link points to, so either reaches a header the layer's root does not hold.
#
#   cmake -DTK_ROOT=<folder> -DTK_PATHS=<folders or files below it, ;-separated> [-DTK_STAMP=<file>]
#         -P CheckIncludes.cmake
#
# Prints every such include (file:line: text) and fails when there is one; otherwise touches the stamp file, if named.
if(NOT DEFINED TK_ROOT OR NOT DEFINED TK_PATHS)
  message(FATAL_ERROR "CheckIncludes.cmake needs TK_ROOT and TK_PATHS")
endif()

set(sources)
foreach(path ${TK_PATHS})
  if(IS_DIRECTORY ${TK_ROOT}/${path})
    set(patterns)
    foreach(extension cpp c h hpp inc inl)
      list(APPEND patterns ${TK_ROOT}/${path}/*.${extension})
    endforeach()
    file(GLOB_RECURSE found ${patterns})
    list(APPEND sources ${found})
  elseif(EXISTS ${TK_ROOT}/${path})
    list(APPEND sources ${TK_ROOT}/${path})
  else()
    message(FATAL_ERROR "CheckIncludes.cmake: ${TK_ROOT}/${path} does not exist")
  endif()
endforeach()
list(SORT sources)

set(escapes 0)
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^\">]*)[\">].*$" "\\1" included "${line}")
    if(included MATCHES "^/" OR included MATCHES "(^|/)\\.\\.(/|$)")
      # The line's number: the line ends before its text, plus one.
      file(READ ${source} text)
      string(FIND "${text}" "${line}" at)
      string(SUBSTRING "${text}" 0 ${at} before)
      string(REGEX MATCHALL "\n" ends "${before}")
      list(LENGTH ends number)
      math(EXPR number "${number} + 1")
      file(RELATIVE_PATH shown ${TK_ROOT} ${source})
      message("${shown}:${number}: ${line}: the include leaves its folder; name the header from the top of the tree")
      math(EXPR escapes "${escapes} + 1")
    endif()
  endforeach()
endforeach()

if(escapes GREATER 0)
  message(FATAL_ERROR "${escapes} include(s) reach around the layers' include roots")
endif()
if(DEFINED TK_STAMP)
  file(TOUCH ${TK_STAMP})
endif()
