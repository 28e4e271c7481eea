// A slot added without its name is found by name only once the name is entered, which also gives the sprite its
// index and name.
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"

#include <gtest/gtest.h>

#include <string>

TEST(SpriteNameEntry, EnteringTheNameMakesTheSlotFindable)
{
    Sprite_Init();
    Sprite_AddEmpty();
    const int index = Sprite_AddSlot();
    ASSERT_GE(index, 1);
    const std::string name = Sprite_GetName(index);
    EXPECT_EQ(name, "__newsprite" + std::to_string(index));
    EXPECT_EQ(Sprite_Find(name.c_str()), -1) << "not entered yet";
    CSprite* sprite = Sprite_Data(index);
    ASSERT_NE(sprite, nullptr);
    sprite->m_index = -5;
    sprite->m_pName = nullptr;
    Sprite_EnterName(index);
    EXPECT_EQ(Sprite_Find(name.c_str()), index);
    EXPECT_EQ(sprite->m_index, index);
    ASSERT_NE(sprite->m_pName, nullptr);
    EXPECT_EQ(std::string(sprite->m_pName), name);
    Sprite_EnterName(-1);
    Sprite_EnterName(Sprite_Count());
    Sprite_Init();
}
