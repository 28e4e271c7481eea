// Skeleton and vector sprites of a running game (the in-process harness): loaded again by game_restart and by a
// new start of the runner from the image the first run kept in memory.
#include "tests/support/GameHarness.h"

#include "Skeleton/SkeletonFixture.h"
#include "Vector/VectorFixture.h"

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Command/Command.h"
#include "Files/Instance/Instance.h"
#include "Files/Runner/GameFile.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"
#include "support/SmallGame.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace
{
constexpr int kSkeletonInstance = 100001;

// A skeleton sprite (0) with an object and one instance of it, and a vector sprite (1).
std::vector<uint8_t> MakeGame()
{
    CGameDataWriter writer;
    const SGDHeader header = Test_SmallHeader();
    GD_WriteHeader(writer, header);
    GD_WriteSprt(writer,
                 {SkeletonSpriteEntry(true),
                  VectorSpriteEntry(OneFrame({SquareShape(1, 0, 0, 10, 10, SolidFill(~0u))}, 10, 10))},
                 false);
    SGDObject object;
    object.name = "obj_skeleton";
    object.sprite = 0;
    GD_WriteObjt(writer, {object}, header.version);
    SGDRoom room;
    room.name = "rm_skeleton";
    room.width = room.height = 64;
    SGDRoomInstance instance;
    instance.x = instance.y = 32;
    instance.id = kSkeletonInstance;
    room.instances = {instance};
    GD_WriteRoom(writer, {room});
    return writer.Build();
}

// The bytes of a chunk of a game image (empty when it has none).
std::vector<uint8_t> Chunk(const std::vector<uint8_t>& image, const char* tag)
{
    for (size_t at = 8; at + 8 <= image.size();)
    {
        uint32_t size;
        std::memcpy(&size, &image[at + 4], 4);
        if (std::memcmp(&image[at], tag, 4) == 0 && at + 8 + size <= image.size())
            return {image.begin() + static_cast<std::ptrdiff_t>(at + 8),
                    image.begin() + static_cast<std::ptrdiff_t>(at + 8 + size)};
        at += 8 + size;
    }
    return {};
}

// What a run has loaded: the skeleton's data with an instance posed from it, and the vector sprite's frames.
void ExpectLoaded(const char* when)
{
    const CSprite* skeleton = Sprite_Data(0);
    ASSERT_NE(skeleton, nullptr) << when;
    ASSERT_NE(skeleton->m_pSkeleton, nullptr) << when;
    ASSERT_TRUE(skeleton->m_pSkeleton->IsValid()) << when;
    EXPECT_EQ(skeleton->m_pSkeleton->Data()->bones[1]->name, "arm") << when;
    CInstance* instance = Instance_Find(kSkeletonInstance);
    ASSERT_NE(instance, nullptr) << when;
    CSkeletonInstance* s = instance->GetSkeletonInstance();
    ASSERT_NE(s, nullptr) << when;
    EXPECT_STREQ(s->GetAnimationName(0), "walk") << when;
    EXPECT_STREQ(s->GetAttachment("hand"), "hand") << when;
    const CSprite* vector = Sprite_Data(1);
    ASSERT_NE(vector, nullptr) << when;
    EXPECT_TRUE(vector->m_bVectorData) << when;
    EXPECT_EQ(vector->m_numFrames, 1) << when;
}
} // namespace

TEST(SpriteRestart, LoadsAgainAfterGameRestartAndARunnerRestart)
{
    const std::vector<uint8_t> image = MakeGame();
    CGameHarness game;
    ASSERT_TRUE(game.Boot(image, {}));
    ASSERT_EQ(game.RunFrames(2), 2);
    ExpectLoaded("first start");

    F_GameRestart_Direct();
    ASSERT_EQ(game.RunFrames(2), 2);
    ExpectLoaded("after game_restart");

    // The sprite chunk of the runner's image is still as it was given: a new start from that image reads the same
    // sprites.
    const std::vector<uint8_t> kept(g_GameFile.view.base, g_GameFile.view.base + g_GameFile.view.size);
    EXPECT_EQ(Chunk(kept, "SPRT"), Chunk(image, "SPRT"));
    EXPECT_FALSE(Chunk(image, "SPRT").empty());
    game.Shutdown();
    ASSERT_TRUE(game.Boot(kept, {}));
    ASSERT_EQ(game.RunFrames(1), 1);
    ExpectLoaded("after a runner restart");
}
