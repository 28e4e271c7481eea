// A small skeleton for the skeleton tests: bones root and arm (arm 10 units along root), region slots body (on
// root, 16 x 16) and hand (on arm, 8 x 8), a mesh slot (a 10 x 10 square left of root), a bounding-box slot (the
// square -10..10 around root), the animations walk (1 s: arm turns 0 -> 90, events step at 0.25 and hit at 0.5)
// and idle (0.5 s), and an atlas of one 16 x 16 page: body red (0, 0), hand green (8, 0), square blue (0, 8).
#pragma once
#include "gamedata/SpriteWriter.h"
#include "gamedata/TexturePageWriter.h"

#include <cstring>
#include <string>
#include <vector>

inline const char* kSkeletonJson = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10, "length": 20}],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "body"},
    {"name": "hand", "bone": "arm", "attachment": "hand"},
    {"name": "patch", "bone": "root", "attachment": "square"},
    {"name": "hit", "bone": "root", "attachment": "hitbox"}
  ],
  "skins": {
    "default": {
      "body": {"body": {"width": 16, "height": 16}},
      "hand": {"hand": {"x": 4, "width": 8, "height": 8}},
      "patch": {"square": {"type": "mesh", "uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1, 2, 2, 3, 0],
                           "vertices": [-30, 5, -20, 5, -20, -5, -30, -5]}},
      "hit": {"hitbox": {"type": "boundingbox", "vertices": [-10, -10, 10, -10, 10, 10, -10, 10]}}
    },
    "other": {"hand": {"hand": {"path": "body", "x": 4, "width": 8, "height": 8}}}
  },
  "events": {"hit": {"int": 1, "float": 0.25, "string": "default"}, "step": {}},
  "animations": {
    "walk": {
      "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
      "events": [{"time": 0.25, "name": "step"}, {"time": 0.5, "name": "hit", "int": 7, "float": 2.5,
                  "string": "boom"}]
    },
    "idle": {"bones": {"arm": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 0, "y": 10}]}}}
  }
})";

inline const char* kSkeletonAtlas = "page.png\n"
                                    "size: 16, 16\n"
                                    "body\n"
                                    "  xy: 0, 0\n"
                                    "  size: 8, 8\n"
                                    "hand\n"
                                    "  xy: 8, 0\n"
                                    "  size: 8, 8\n"
                                    "square\n"
                                    "  xy: 0, 8\n"
                                    "  size: 8, 8\n";

// The page image: red, green and blue quarters as the atlas names them (bottom right black).
inline std::vector<uint8_t> SkeletonPagePNG()
{
    std::vector<uint8_t> rgba(16 * 16 * 4, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            uint8_t* p = &rgba[(y * 16 + x) * 4];
            p[3] = 255;
            if (y < 8)
                p[x < 8 ? 0 : 1] = 255;
            else if (x < 8)
                p[2] = 255;
        }
    return GD_EncodePNG(16, 16, rgba);
}

// A kind-2 sprite entry of the skeleton; without a page image the page has no texture (nothing draws).
inline SGDSprite SkeletonSpriteEntry(bool withPage, const char* json = kSkeletonJson)
{
    SGDSprite s;
    s.name = "spr_skeleton";
    s.kind = 2;
    s.collisionKind = 1;
    s.skeletonJson = json;
    s.skeletonAtlas = kSkeletonAtlas;
    if (withPage) s.skeletonPng = SkeletonPagePNG();
    s.pageWidth = s.pageHeight = 16;
    return s;
}
