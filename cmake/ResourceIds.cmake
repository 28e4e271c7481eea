# The header of named resource numbers: tk_resource_ids writes <build>/generated/include/game/ResourceIds.h from the
# manifest and the compiled-code table before the game's units compile, so the game, its tests and benchmarks name
# resources ("Obj::obj_player") and a renamed entry fails to build. Only the game's library puts that root on its
# include path: the runtime and the shell below it do not see the header. The tool reads the manifest with the
# builder's own reader but needs nothing else of the builder, so the header does not wait for the runner library.
add_executable(tk_resource_ids tools/gamedata/main_resource_ids.cpp tools/gamedata/ResourceIdWriter.cpp
  tools/gamedata/GameManifest.cpp tools/gamedata/GameUnits.cpp)
target_include_directories(tk_resource_ids PRIVATE ${CMAKE_SOURCE_DIR}/tools ${CMAKE_SOURCE_DIR})

set(TK_RESOURCE_IDS ${CMAKE_BINARY_DIR}/generated/include/game/ResourceIds.h)
add_custom_command(OUTPUT ${TK_RESOURCE_IDS}
  COMMAND tk_resource_ids ${TK_ASSET_MANIFEST} ${TK_RESOURCE_IDS}
  DEPENDS tk_resource_ids ${TK_ASSET_MANIFEST} ${CMAKE_SOURCE_DIR}/game/CodeTable.inc
  COMMENT "Writing the named resource numbers"
  VERBATIM)
add_custom_target(tk_resource_ids_header DEPENDS ${TK_RESOURCE_IDS})
add_dependencies(tkgame tk_resource_ids_header)
