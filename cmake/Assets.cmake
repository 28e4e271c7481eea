# Runs the asset generators of tools/assets into <build>/assets whenever the manifest, the map texts, the shader
# sources or a generator changes. The game data builder reads the manifest with that folder.
if(EXISTS /usr/bin/python3)
  # Debian's interpreter, which has the python3-pil and python3-numpy packages.
  set(TK_ASSET_PYTHON /usr/bin/python3 CACHE FILEPATH "Python 3 with Pillow and numpy for the asset generators")
else()
  find_program(TK_ASSET_PYTHON python3 REQUIRED)
endif()

set(TK_ASSET_MANIFEST ${CMAKE_SOURCE_DIR}/assets/game.manifest)
set(TK_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)
set(TK_ASSET_STAMP ${TK_ASSET_DIR}/generated.stamp)
file(GLOB TK_ASSET_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tools/assets/*.py ${CMAKE_SOURCE_DIR}/assets/maps/*.txt ${CMAKE_SOURCE_DIR}/assets/shaders/*)

add_custom_command(OUTPUT ${TK_ASSET_STAMP}
  COMMAND ${TK_ASSET_PYTHON} ${CMAKE_SOURCE_DIR}/tools/assets/generate.py
          --manifest ${TK_ASSET_MANIFEST} --out ${TK_ASSET_DIR} --jobs 4
  COMMAND ${CMAKE_COMMAND} -E touch ${TK_ASSET_STAMP}
  DEPENDS ${TK_ASSET_MANIFEST} ${TK_ASSET_SOURCES}
  COMMENT "Generating the game's pictures and sounds"
  VERBATIM)
add_custom_target(tk_assets ALL DEPENDS ${TK_ASSET_STAMP})
