/*
 * Boots the built game image in the harness and can step it on to the language room; an empty
 * image fails before the harness is asked to boot.
 */
#include "support/BuiltGameTest.h"

#include "GameData/GameBuildFixture.h"
#include "game/ResourceIds.h"

bool CBuiltGameTest::BootBuiltGame(int width, int height)
{
    const std::vector<uint8_t>& image = GameBuildFixture::RealImage();
    return !image.empty() && m_game.BootGame(image, width, height);
}

bool CBuiltGameTest::BootToLanguageRoom(int width, int height)
{
    return BootBuiltGame(width, height) && m_driver.RunUntil([&] { return m_driver.Room() == Room::rm_language; }, 3);
}
