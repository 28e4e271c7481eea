/*
 * Steps a text input panel by hand, with no window or keyboard. Each InputPanel_Step takes the
 * full text typed so far and whether the switch, confirm and cancel keys are down; the panel
 * compares these with the step before, so only a key going down counts. When the active field
 * changes, reseed receives the text of the newly active one.
 */
#include "Mac_Runner/MessageOverlay.h"

#include <gtest/gtest.h>

namespace
{

TEST(InputPanel, TypedTextFillsTheActiveFieldAndKeysClose)
{
    SInputPanel panel;
    InputPanel_Open(panel, false, "Name?", "Ann", nullptr);
    std::string reseed;
    // Return held from before the panel opened is not a press.
    EXPECT_EQ(InputPanel_Step(panel, "Ann", false, true, false, &reseed), INPUT_PANEL_NONE);
    // This step with the key up is what lets the confirm below count as a new press.
    EXPECT_EQ(InputPanel_Step(panel, "Anna", false, false, false, &reseed), INPUT_PANEL_NONE);
    EXPECT_EQ(panel.fields[0], "Anna");
    EXPECT_EQ(InputPanel_Step(panel, "Anna", true, false, false, &reseed), INPUT_PANEL_NONE); // no second field
    EXPECT_EQ(panel.active, 0);
    EXPECT_EQ(InputPanel_Step(panel, "Anna", false, true, false, &reseed), INPUT_PANEL_OK);
    InputPanel_Open(panel, false, "Name?", "", nullptr);
    InputPanel_Step(panel, "", false, false, false, &reseed);
    EXPECT_EQ(InputPanel_Step(panel, "x", false, false, true, &reseed), INPUT_PANEL_CANCEL);
}

TEST(InputPanel, LoginSwitchesFieldsAndMasksThePassword)
{
    SInputPanel panel;
    InputPanel_Open(panel, true, "Login", "ann", "");
    std::string reseed;
    InputPanel_Step(panel, "ann", false, false, false, &reseed);
    EXPECT_EQ(InputPanel_Step(panel, "anne", true, false, false, &reseed), INPUT_PANEL_NONE);
    EXPECT_EQ(panel.active, 1);
    EXPECT_EQ(reseed, "");
    // The literal is split because c is a hex digit and would otherwise be read as part of the
    // escape.
    InputPanel_Step(panel,
                    "s\xC3\xA9"
                    "cret",
                    true, false, false, &reseed); // still held: no switch
    EXPECT_EQ(panel.active, 1);
    EXPECT_EQ(panel.fields[0], "anne");
    EXPECT_EQ(panel.fields[1], "s\xC3\xA9"
                               "cret");
    // One star for each character, not each byte: the text has seven bytes but six characters.
    EXPECT_EQ(InputPanel_Shown(panel, 1), "******");
    EXPECT_EQ(InputPanel_Shown(panel, 0), "anne");
    // The switch key is released here so that the next step can switch back to field 0.
    InputPanel_Step(panel,
                    "s\xC3\xA9"
                    "cret",
                    false, false, false, &reseed);
    InputPanel_Step(panel,
                    "s\xC3\xA9"
                    "cret",
                    true, false, false, &reseed);
    EXPECT_EQ(panel.active, 0);
    EXPECT_EQ(reseed, "anne");
}

} // namespace
