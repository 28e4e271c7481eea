// Physics drawing on the graphics device: a game whose only room has a physics world (speed 60, scale 0.1), and a
// frame drawn into a 64 x 64 surface whose pixels are read back.
#pragma once

#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The game: its header, its objects (none writes no object chunk) and the physics room.
inline std::vector<uint8_t> Test_PhysicsRoomGame(const SGDHeader& header, const char* roomName,
                                                 const std::vector<std::optional<SGDObject>>& objects = {})
{
    CGameDataWriter writer;
    GD_WriteHeader(writer, header);
    if (!objects.empty()) GD_WriteObjt(writer, objects, header.version);
    SGDRoom room;
    room.name = roomName;
    room.speed = 60;
    room.physics = true;
    room.pixToMeters = 0.1f;
    GD_WriteRoom(writer, {room});
    return writer.Build();
}

// A pixel read back: red, green, blue, alpha.
using TPixel = std::array<uint8_t, 4>;

// Inside a frame, clears a 64 x 64 surface to opaque black, draws into it and reads back the pixel at each point.
inline void Test_DrawIntoSurface(const std::function<void()>& draw, const std::vector<std::pair<int, int>>& points,
                                 std::vector<TPixel>* pixels)
{
    GR_D3D_InitStates();
    GR_D3D_ReapplyStates();
    ASSERT_TRUE(Start_Frame());
    const int surface = GR_Surface_Create(64, 64, -1);
    ASSERT_TRUE(GR_Surface_SetTarget(0, surface));
    GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
    draw();
    GR_Batch_Flush();
    pixels->assign(points.size(), TPixel{});
    for (size_t i = 0; i < points.size(); ++i)
        glReadPixels(points[i].first, points[i].second, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, (*pixels)[i].data());
    GR_Surface_ResetTarget();
    GR_Surface_Free(surface, true);
    End_Frame(false);
}
