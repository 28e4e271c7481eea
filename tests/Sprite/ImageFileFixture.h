// Drawing tests that load images from files in a scratch save area (and from URLs through the request list).
#pragma once
#include "Graphics/DrawFixture.h"
#include "support/TempSaveArea.h"

#include "Files/IO/AsyncRequestList.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A 4 x 2 picture: the left half opaque red, the right half fully transparent green.
inline std::vector<uint8_t> HalfRedRGBA()
{
    std::vector<uint8_t> rgba(4 * 2 * 4);
    for (int i = 0; i < 8; ++i)
    {
        const bool left = i % 4 < 2;
        rgba[i * 4 + 0] = left ? 255 : 0;
        rgba[i * 4 + 1] = left ? 0 : 255;
        rgba[i * 4 + 3] = left ? 255 : 0;
    }
    return rgba;
}

class ImageFileTest : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        m_area = std::make_unique<CTempSaveArea>();
        std::filesystem::create_directories(m_area->SaveFolder());
    }
    void TearDown() override
    {
        LoadSave_FreeAsyncEvents();
        m_area.reset();
        DrawGL::TearDown();
    }
    // A file of the save area by its plain name.
    void Write(const char* name, const std::vector<uint8_t>& bytes)
    {
        CTempSaveArea::Write(m_area->InSave(name), std::string(bytes.begin(), bytes.end()));
    }
    std::unique_ptr<CTempSaveArea> m_area;
};
