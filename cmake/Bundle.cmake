# Lays the executable out as an application bundle in the build folder:
#   <Game>.app/Contents/Info.plist, MacOS/<Game>, Resources/
set(TK_BUNDLE_DIR ${CMAKE_BINARY_DIR}/${TK_GAME_NAME}.app)
set(TK_BUNDLE_RESOURCES ${TK_BUNDLE_DIR}/Contents/Resources)

configure_file(${CMAKE_SOURCE_DIR}/Mac_Runner/Info.plist.in ${TK_BUNDLE_DIR}/Contents/Info.plist @ONLY)

add_executable(tkapp Mac_Runner/main.cpp)
target_link_libraries(tkapp PRIVATE tkgame tkrunner)
set_target_properties(tkapp PROPERTIES
  OUTPUT_NAME ${TK_GAME_NAME}
  RUNTIME_OUTPUT_DIRECTORY ${TK_BUNDLE_DIR}/Contents/MacOS)

# Resources that ship inside the bundle.
file(GLOB TK_BUNDLE_RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/bundle/*)
foreach(res ${TK_BUNDLE_RESOURCE_FILES})
  get_filename_component(name ${res} NAME)
  configure_file(${res} ${TK_BUNDLE_RESOURCES}/${name} COPYONLY)
endforeach()
