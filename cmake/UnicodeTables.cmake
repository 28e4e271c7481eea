# The Unicode tables of the ECMAScript runtime, generated from Python's unicodedata into the build folder.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TK_CASE_MAP_TABLE ${CMAKE_BINARY_DIR}/generated/JS_TextCaseTable.cpp)
add_custom_command(OUTPUT ${TK_CASE_MAP_TABLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/unicode/make_case_maps.py ${TK_CASE_MAP_TABLE}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/unicode/make_case_maps.py
  COMMENT "Writing the Unicode case maps")
target_sources(tkrunner PRIVATE ${TK_CASE_MAP_TABLE})
