# Lays the executable out as an application bundle in the build folder:
#   <Game>.app/Contents/Info.plist, MacOS/<Game>, Resources/
set(TK_BUNDLE_DIR ${CMAKE_BINARY_DIR}/${TK_GAME_NAME}.app)
set(TK_BUNDLE_RESOURCES ${TK_BUNDLE_DIR}/Contents/Resources)

configure_file(${CMAKE_SOURCE_DIR}/Mac_Runner/Info.plist.in ${TK_BUNDLE_DIR}/Contents/Info.plist @ONLY)

add_executable(tkapp Mac_Runner/main.cpp)
target_link_libraries(tkapp PRIVATE tkgame tkshell tkrunner)
# Both programs load the gamepad plug-in, which links back to the interface they export.
set(TK_PROGRAM_PROPERTIES ENABLE_EXPORTS ON
  C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
set_target_properties(tkapp PROPERTIES ${TK_PROGRAM_PROPERTIES}
  OUTPUT_NAME ${TK_GAME_NAME}
  RUNTIME_OUTPUT_DIRECTORY ${TK_BUNDLE_DIR}/Contents/MacOS)

# Resources that ship inside the bundle.
file(GLOB TK_BUNDLE_RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/bundle/*)
foreach(res ${TK_BUNDLE_RESOURCE_FILES})
  get_filename_component(name ${res} NAME)
  configure_file(${res} ${TK_BUNDLE_RESOURCES}/${name} COPYONLY)
endforeach()

# The runner without the game's compiled code, in a bundle of its own: end-to-end tests and benchmarks run
# writer-made bytecode games through it.
if(TK_BUILD_TESTS OR TK_BUILD_BENCH)
  set(TK_RUNNER_BUNDLE_DIR ${CMAKE_BINARY_DIR}/TKRunner.app)
  configure_file(${CMAKE_SOURCE_DIR}/Mac_Runner/Info.plist.in ${TK_RUNNER_BUNDLE_DIR}/Contents/Info.plist @ONLY)
  add_executable(tkrunnerapp Mac_Runner/main.cpp)
  target_compile_definitions(tkrunnerapp PRIVATE TK_RUNNER_ONLY=1)
  target_link_libraries(tkrunnerapp PRIVATE tkshell tkrunner)
  set_target_properties(tkrunnerapp PROPERTIES ${TK_PROGRAM_PROPERTIES}
    OUTPUT_NAME TKRunner
    RUNTIME_OUTPUT_DIRECTORY ${TK_RUNNER_BUNDLE_DIR}/Contents/MacOS)
endif()
