# The Unicode tables of the ECMAScript runtime (white-space categories and simple case maps), generated into the build
# folder from the Unicode Character Database that Debian's unicode-data package installs.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_file(TK_UNICODE_DATA UnicodeData.txt PATHS /usr/share/unicode /usr/share/unicode-data NO_DEFAULT_PATH REQUIRED)
set(TK_UNICODE_TABLES ${CMAKE_BINARY_DIR}/generated/JS_UnicodeTables.cpp)
set(TK_CASE_MAP_TABLE ${CMAKE_BINARY_DIR}/generated/JS_TextCaseTable.cpp)
add_custom_command(OUTPUT ${TK_UNICODE_TABLES} ${TK_CASE_MAP_TABLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/make_unicode_tables.py ${TK_UNICODE_DATA}
          ${TK_UNICODE_TABLES} ${TK_CASE_MAP_TABLE}
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/make_unicode_tables.py ${TK_UNICODE_DATA}
  COMMENT "Writing the Unicode tables of the ECMAScript runtime")
target_sources(tkrunner PRIVATE ${TK_UNICODE_TABLES} ${TK_CASE_MAP_TABLE})
