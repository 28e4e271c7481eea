// One frame of a 256 x 256 map of 16-pixel tiles seen through a 1280 x 720 view: the 80 x 45 visible cells written
// straight into the vertex batch with their orientation bits. 3,600 quads need two reservations, so the batch is
// flushed once in the middle of each frame (reported as gl_draws); the batch is discarded after each frame.
#include "support/GLTestDevice.h"

#include "Files/Runner/CoreHooksInstall.h"
#include "Files/Background/BackgroundTable.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Room/Layer.h"
#include "Files/Room/TilemapDraw.h"
#include "Mac_Runner/ShellInstall.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
constexpr int kMapSize = 256;
constexpr int kTile = 16;
constexpr int kTiles = 16; // a 4 x 4 grid of tiles in a 64 x 64 image
const uint32_t kTileIds[kTiles] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

void VisibleWindow(benchmark::State& state)
{
    const int set = Background_AddEmpty();
    CBackground* tileSet = Background_Data(set);
    std::vector<uint32_t> pixels(64 * 64, 0xFF808080u);
    tileSet->m_texture = GR_Texture_CreateFromPixels(64, 64, pixels.data(), 64 * 64 * 4);
    tileSet->m_width = tileSet->m_height = 64;
    tileSet->m_tileWidth = tileSet->m_tileHeight = kTile;
    tileSet->m_tileColumns = 4;
    tileSet->m_framesPerTile = 1;
    tileSet->m_tileCount = kTiles;
    tileSet->m_pTileIds = kTileIds;

    std::vector<uint32_t> cells(kMapSize * kMapSize);
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<uint32_t>(1 + i % (kTiles - 1)) | (static_cast<uint32_t>(i % 8) << 28);
    CLayerTilemapElement map;
    map.m_tileSet = set;
    map.m_width = map.m_height = kMapSize;
    map.m_pCells = cells.data();
    const SCullRect view = {320, 480, 320 + 1279, 480 + 719};

    GR_Batch_Flush();
    const uint32_t flushes = GR_Batch_FlushCount();
    for (auto _ : state)
    {
        Tilemap_DrawElement(view, nullptr, &map, 0.0f, 0.0f, 0.0f);
        benchmark::DoNotOptimize(g_VertexBatch.count);
        GR_Batch_Reset();
    }
    state.counters["gl_draws"] =
        benchmark::Counter(static_cast<double>(GR_Batch_FlushCount() - flushes), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * 80 * 45);
    map.m_pCells = nullptr;
    Background_FreeAll();
}
BENCHMARK(VisibleWindow)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    Runner_InstallCoreHooks();
    MacRunner_InstallShell();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    CGLTestDevice device;
    if (!device.Open(64)) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    device.Close();
    return 0;
}
