#pragma once
// A data image holding one 8 x 4 white texture page and one page entry on it at (2, 1), 4 x 2: the entry is recorded
// and the page loaded as the game file's view, for tests of drawing with a page entry.
#include "Files/Graphics/TextureTable.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/TextureChunk.h"
#include "gamedata/TexturePageWriter.h"

#include <cstring>
#include <vector>

struct STestPageEntryPage
{
    std::vector<uint8_t> image;
    const TKTPageEntry* entry = nullptr;

    // Points the game file's view at the image; false when the page or the entry is refused.
    bool Load()
    {
        CGameDataWriter writer;
        SGDPageEntry record;
        record.x = 2;
        record.y = 1;
        record.w = record.cropW = record.origW = 4;
        record.h = record.cropH = record.origH = 2;
        std::vector<SGDTarget> labels = GD_WriteTpag(writer, {record});
        SGDTexturePage page;
        page.image = GD_EncodePNG(8, 4, std::vector<uint8_t>(8 * 4 * 4, 255));
        GD_WriteTxtr(writer, {page}, false);
        image = writer.Build();
        uint8_t* base = image.data();
        g_GameFile.view = {base, image.size()};
        const uint32_t tpagAt = writer.ChunkDataOffset("TPAG"), txtrAt = writer.ChunkDataOffset("TXTR");
        uint32_t tpagSize, txtrSize;
        std::memcpy(&tpagSize, base + tpagAt - 4, 4);
        std::memcpy(&txtrSize, base + txtrAt - 4, 4);
        if (!TexturePage_RecordChunk(base + tpagAt, tpagSize, g_GameFile.view)) return false;
        if (!Texture_LoadChunk(base + txtrAt, txtrSize, g_GameFile.view, false)) return false;
        entry = reinterpret_cast<const TKTPageEntry*>(base + writer.Resolve(labels[0]));
        return true;
    }
};
