// Vertex formats and vertex buffers for the vertex-buffer tests.
#pragma once

#include "Buffer/BufferFixture.h"

#include "Files/Graphics/VertexFormat.h"
#include "Files/Runner/ReleaseMode.h"

#include <utility>
#include <vector>

// Element types and usages of the formats the tests build.
constexpr int kFloat2 = 2, kFloat3 = 3, kColour = 5, kUbyte4 = 6;
constexpr int kPosition = 1, kColourUsage = 2, kTexcoord = 4;

class VertexTest : public BufferBuiltinTest
{
protected:
    void TearDown() override
    {
        Runner_SetReleaseMode(false);
        for (int id : m_buffers)
            VertexBuffer_Delete(id);
        for (int id : m_formats)
            VertexFormat_Delete(id);
        BufferBuiltinTest::TearDown();
    }

    // A format of (type, usage) elements.
    int Format(std::vector<std::pair<int, int>> elements)
    {
        VertexFormat_Begin();
        for (auto [type, usage] : elements)
            VertexFormat_Add(type, usage);
        const int id = VertexFormat_End();
        m_formats.push_back(id);
        return id;
    }
    // A vertex buffer deleted after the test.
    int VertexBuffer(double capacity = -1)
    {
        const int id = static_cast<int>(capacity < 0 ? Real("vertex_create_buffer", {})
                                                     : Real("vertex_create_buffer_ext", {capacity}));
        m_buffers.push_back(id);
        return id;
    }
    // The vertex bytes written so far.
    static std::vector<uint8_t> VertexBytes(int id)
    {
        const SVertexBuffer* b = VertexBuffer_Get(id);
        return b != nullptr && b->m_pData != nullptr ? std::vector<uint8_t>(b->m_pData, b->m_pData + b->m_WriteOffset)
                                                     : std::vector<uint8_t>();
    }
    // count vertices of a position-and-colour format, x = the vertex number (through the typed entry points).
    static void Triangles(int id, int format, int count)
    {
        F_VertexBegin_Direct(id, format);
        for (int i = 0; i < count; ++i)
        {
            F_VertexPosition_Direct(id, static_cast<float>(i), static_cast<float>(2 * i));
            F_VertexColour_Direct(id, 0x0000FF, 1);
        }
        F_VertexEnd_Direct(id);
    }

    std::vector<int> m_buffers;
    std::vector<int> m_formats;
};
