#include "Files/Room/Layer.h"

#include "Files/Instance/Instance.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Support/MemoryManager.h"

#include <new>

int32_t NextLayerElementId = 0;
int32_t LastLayerId = 0;
int32_t MaxLoadedLayerId = 0;
int32_t LayerTargetRoom = -1;
CInstance* LayerScriptInstance = nullptr;
uint32_t TilemapGlobalMask = TILEMAP_DEFAULT_MASK;

namespace
{
// A last-in, first-out free list of one record kind, linked through the records' own next links. When empty it
// allocates a block of records and doubles the size of the next block. The blocks are released at program exit.
template <typename T> class CLayerRecordPool
{
public:
    constexpr explicit CLayerRecordPool(int initialBlock) : m_initialBlock(initialBlock) {}
    ~CLayerRecordPool() { FreeBlocks(); }
    CLayerRecordPool(const CLayerRecordPool&) = delete;
    CLayerRecordPool& operator=(const CLayerRecordPool&) = delete;

    void Init()
    {
        FreeBlocks();
        m_deleteMode = 2;
        m_blockCount = m_initialBlock;
        Allocate(m_blockCount);
    }

    // Empties the pool by its delete mode (1: each record's destructor runs first; 2 or 3: the memory goes back to
    // the memory manager as it is) after emptying each record's own list with the given function.
    template <typename F> void Clear(F emptyRecord)
    {
        for (T* record = m_pFree; record != nullptr; record = static_cast<T*>(record->m_pNext))
            emptyRecord(record);
        if (m_deleteMode == 1)
            for (SBlock* block = m_pBlocks; block != nullptr; block = block->next)
                for (int i = 0; i < block->count; ++i)
                    block->records[i].~T();
        FreeBlocks();
        m_blockCount = 0;
        m_deleteMode = 1;
    }

    T* Take()
    {
        if (m_pFree == nullptr) Refill();
        T* record = m_pFree;
        m_pFree = static_cast<T*>(record->m_pNext);
        --m_freeCount;
        record->m_pNext = nullptr;
        return record;
    }

    void Return(T* record)
    {
        record->~T();
        new (record) T();
        record->m_pNext = m_pFree;
        m_pFree = record;
        ++m_freeCount;
    }

    int FreeCount() const { return m_freeCount; }
    // Every record the pool made is back in it.
    bool AllHome() const { return m_freeCount == m_madeCount; }
    int BlockCount() const { return m_blockCount; }

private:
    struct SBlock
    {
        SBlock* next;
        T* records;
        int count;
    };

    void Refill()
    {
        Allocate(m_blockCount);
        m_blockCount *= 2;
    }

    void Allocate(int count)
    {
        auto* block = static_cast<SBlock*>(TK_ALLOC_CLEAR(sizeof(SBlock)));
        block->records = static_cast<T*>(TK_ALLOC_CLEAR(sizeof(T) * static_cast<size_t>(count)));
        block->count = count;
        block->next = m_pBlocks;
        m_pBlocks = block;
        for (int i = count - 1; i >= 0; --i)
        {
            T* record = new (&block->records[i]) T();
            record->m_pNext = m_pFree;
            m_pFree = record;
            ++m_freeCount;
        }
        m_madeCount += count;
    }

    void FreeBlocks()
    {
        while (m_pBlocks != nullptr)
        {
            SBlock* next = m_pBlocks->next;
            TK_FREE(m_pBlocks->records);
            TK_FREE(m_pBlocks);
            m_pBlocks = next;
        }
        m_pFree = nullptr;
        m_freeCount = 0;
        m_madeCount = 0;
    }

    int m_initialBlock;
    int m_deleteMode = 1;
    int m_blockCount = 0;
    int m_freeCount = 0;
    int m_madeCount = 0;
    T* m_pFree = nullptr;
    SBlock* m_pBlocks = nullptr;
};

CLayerRecordPool<CLayer> s_layers(32);
CLayerRecordPool<CLayerBackgroundElement> s_backgrounds(32);
CLayerRecordPool<CLayerInstanceElement> s_instances(256);
CLayerRecordPool<CLayerTileBatchElement> s_tileBatches(32);
CLayerRecordPool<CLayerSpriteElement> s_sprites(64);
CLayerRecordPool<CLayerTilemapElement> s_tilemaps(32);
CLayerRecordPool<CLayerParticleElement> s_particles(32);
CLayerRecordPool<CLayerTileElement> s_tiles(1024);
CLayerRecordPool<SLayerTileBlock> s_tileBlocks(32);
bool s_poolsReady = false;

template <typename T> T* TakeKind(CLayerRecordPool<T>& pool, int type)
{
    T* record = pool.Take();
    record->m_type = type;
    return record;
}

// Sets the pools up on first use without touching the tile mask (only the layer loader's set-up resets it).
void EnsurePools()
{
    if (s_poolsReady) return;
    s_poolsReady = true;
    s_layers.Init();
    s_backgrounds.Init();
    s_instances.Init();
    s_tileBatches.Init();
    s_sprites.Init();
    s_tilemaps.Init();
    s_particles.Init();
    s_tiles.Init();
    s_tileBlocks.Init();
    Layer_DestroyScriptInstance();
}

void NothingToEmpty(const void*) {}
} // namespace

void LayerPools_Init()
{
    TilemapGlobalMask = TILEMAP_DEFAULT_MASK;
    EnsurePools();
}

void LayerPools_Shutdown()
{
    Layer_DestroyScriptInstance();
    // A room still holding records (a play copy kept past the game's end) keeps the pools as they are: the records
    // stay valid until that room goes, and the blocks are released at exit.
    const bool allHome = s_layers.AllHome() && s_backgrounds.AllHome() && s_instances.AllHome() &&
                         s_tileBatches.AllHome() && s_sprites.AllHome() && s_tilemaps.AllHome() &&
                         s_particles.AllHome() && s_tiles.AllHome() && s_tileBlocks.AllHome();
    if (!allHome) return;
    s_layers.Clear(NothingToEmpty);
    s_backgrounds.Clear(NothingToEmpty);
    s_instances.Clear(NothingToEmpty);
    // A tile-batch element's own block list goes back first (pooled elements normally hold none).
    s_tileBatches.Clear(Layer_ReturnTileBlocks);
    s_sprites.Clear(NothingToEmpty);
    s_tilemaps.Clear(NothingToEmpty);
    s_particles.Clear(NothingToEmpty);
    s_tiles.Clear(NothingToEmpty);
    s_tileBlocks.Clear(NothingToEmpty);
    s_poolsReady = false;
}

CLayer* LayerPool_TakeLayer()
{
    EnsurePools();
    return s_layers.Take();
}

void LayerPool_ReturnLayer(CLayer* layer)
{
    s_layers.Return(layer);
}

CLayerElementBase* LayerPool_TakeElement(int type)
{
    EnsurePools();
    switch (type)
    {
        case eLayerElementType_Background:
            return TakeKind(s_backgrounds, type);
        case eLayerElementType_Instance:
            return TakeKind(s_instances, type);
        case eLayerElementType_TileBatch:
            return TakeKind(s_tileBatches, type);
        case eLayerElementType_Sprite:
            return TakeKind(s_sprites, type);
        case eLayerElementType_Tilemap:
            return TakeKind(s_tilemaps, type);
        case eLayerElementType_ParticleSystem:
            return TakeKind(s_particles, type);
        case eLayerElementType_Tile:
            return TakeKind(s_tiles, type);
        default:
            return nullptr;
    }
}

CLayerParticleElement* Layer_NewParticleElement()
{
    return static_cast<CLayerParticleElement*>(LayerPool_TakeElement(eLayerElementType_ParticleSystem));
}

void LayerPool_ReturnElement(CLayerElementBase* element)
{
    switch (element->m_type)
    {
        case eLayerElementType_Background:
            s_backgrounds.Return(static_cast<CLayerBackgroundElement*>(element));
            break;
        case eLayerElementType_Instance:
            s_instances.Return(static_cast<CLayerInstanceElement*>(element));
            break;
        case eLayerElementType_TileBatch:
            s_tileBatches.Return(static_cast<CLayerTileBatchElement*>(element));
            break;
        case eLayerElementType_Sprite:
            s_sprites.Return(static_cast<CLayerSpriteElement*>(element));
            break;
        case eLayerElementType_Tilemap:
            s_tilemaps.Return(static_cast<CLayerTilemapElement*>(element));
            break;
        case eLayerElementType_ParticleSystem:
            s_particles.Return(static_cast<CLayerParticleElement*>(element));
            break;
        case eLayerElementType_Tile:
            s_tiles.Return(static_cast<CLayerTileElement*>(element));
            break;
        default:
            break;
    }
}

SLayerTileBlock* LayerPool_TakeTileBlock()
{
    EnsurePools();
    return s_tileBlocks.Take();
}

void LayerPool_ReturnTileBlock(SLayerTileBlock* block)
{
    s_tileBlocks.Return(block);
}

namespace
{
// Calls f with the pool of a number: 0 layers, 1..7 the element kinds, 8 tile blocks; gives 0 for other numbers.
template <typename F> int WithPool(int pool, F f)
{
    switch (pool)
    {
        case 0:
            return f(s_layers);
        case 1:
            return f(s_backgrounds);
        case 2:
            return f(s_instances);
        case 3:
            return f(s_tileBatches);
        case 4:
            return f(s_sprites);
        case 5:
            return f(s_tilemaps);
        case 6:
            return f(s_particles);
        case 7:
            return f(s_tiles);
        case 8:
            return f(s_tileBlocks);
        default:
            return 0;
    }
}
} // namespace

int LayerPool_FreeCount(int pool)
{
    return WithPool(pool, [](const auto& p) { return p.FreeCount(); });
}

int LayerPool_BlockCount(int pool)
{
    return WithPool(pool, [](const auto& p) { return p.BlockCount(); });
}

void Layer_EnsureScriptInstance()
{
    if (LayerScriptInstance == nullptr) LayerScriptInstance = new CInstance(0.0f, 0.0f, 0, -1, false);
}

void Layer_DestroyScriptInstance()
{
    delete LayerScriptInstance;
    LayerScriptInstance = nullptr;
}
