# The game data builder and the game's data file: after the asset generators, tk_build_game makes
# <Game>.app/Contents/Resources/game.ios from the manifest, the generated assets and the compiled-code table (built
# into the tool). The application depends on it, so building or playing the game always has a current data file.
add_executable(tk_build_game tools/gamedata/main_build_game.cpp)
target_link_libraries(tk_build_game PRIVATE tkgamedata)

set(TK_GAME_DATA ${TK_BUNDLE_RESOURCES}/game.ios)
file(GLOB TK_GAME_MAPS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/maps/*.txt)
add_custom_command(OUTPUT ${TK_GAME_DATA}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TK_BUNDLE_RESOURCES}
  COMMAND tk_build_game ${TK_ASSET_MANIFEST} ${TK_ASSET_DIR} ${TK_GAME_DATA}
  DEPENDS tk_build_game ${TK_ASSET_STAMP} ${TK_ASSET_MANIFEST} ${TK_GAME_MAPS}
          ${CMAKE_SOURCE_DIR}/game/CodeTable.inc
  COMMENT "Building the game's data file"
  VERBATIM)
add_custom_target(tk_game_data ALL DEPENDS ${TK_GAME_DATA})
add_dependencies(tkapp tk_game_data)
