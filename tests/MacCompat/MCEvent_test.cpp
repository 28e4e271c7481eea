/*
 * Checks the Mac key-code table, the translator from SDL events to Mac-style events, and the UTF-8
 * to UTF-16 step behind typed text. The SDL events are filled in by hand and passed straight to
 * the translator, so no window or event queue is needed. A translator remembers which modifiers
 * are held from one call to the next, so each translator test makes its own and the order of calls
 * inside a test matters.
 */
#include "MacCompat/MCEvent.h"
#include "MacCompat/MCKeyCodes.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{

TEST(MCKeyCodes, ScancodesMapToMacVirtualKeyCodes)
{
    // Left and right modifiers have codes of their own, and codes do not follow key order: keypad
    // 7 is 89 but keypad 8 is 91. The last three rows are the unmapped cases: a scancode with no
    // Mac key, and the values just outside SDL's range on either side.
    const std::pair<int, int> cases[] = {
        {SDL_SCANCODE_A, 0},
        {SDL_SCANCODE_S, 1},
        {SDL_SCANCODE_Z, 6},
        {SDL_SCANCODE_B, 11},
        {SDL_SCANCODE_Q, 12},
        {SDL_SCANCODE_1, 18},
        {SDL_SCANCODE_5, 23},
        {SDL_SCANCODE_0, 29},
        {SDL_SCANCODE_RETURN, 36},
        {SDL_SCANCODE_TAB, 48},
        {SDL_SCANCODE_SPACE, 49},
        {SDL_SCANCODE_GRAVE, 50},
        {SDL_SCANCODE_BACKSPACE, 51},
        {SDL_SCANCODE_ESCAPE, 53},
        {SDL_SCANCODE_LSHIFT, 56},
        {SDL_SCANCODE_RSHIFT, 60},
        {SDL_SCANCODE_LCTRL, 59},
        {SDL_SCANCODE_RCTRL, 62},
        {SDL_SCANCODE_LALT, 58},
        {SDL_SCANCODE_RALT, 61},
        {SDL_SCANCODE_LGUI, 55},
        {SDL_SCANCODE_RGUI, 54},
        {SDL_SCANCODE_KP_0, 82},
        {SDL_SCANCODE_KP_7, 89},
        {SDL_SCANCODE_KP_8, 91},
        {SDL_SCANCODE_KP_9, 92},
        {SDL_SCANCODE_KP_ENTER, 76},
        {SDL_SCANCODE_F1, 122},
        {SDL_SCANCODE_F2, 120},
        {SDL_SCANCODE_F5, 96},
        {SDL_SCANCODE_F12, 111},
        {SDL_SCANCODE_LEFT, 123},
        {SDL_SCANCODE_RIGHT, 124},
        {SDL_SCANCODE_DOWN, 125},
        {SDL_SCANCODE_UP, 126},
        {SDL_SCANCODE_HOME, 115},
        {SDL_SCANCODE_PAGEUP, 116},
        {SDL_SCANCODE_DELETE, 117},
        {SDL_SCANCODE_INSERT, 114},
        {SDL_SCANCODE_NONUSBACKSLASH, 10},
        // The keys a Mac keyboard lacks share the codes of F13 to F15.
        {SDL_SCANCODE_F13, 105},
        {SDL_SCANCODE_PRINTSCREEN, 105},
        {SDL_SCANCODE_F14, 107},
        {SDL_SCANCODE_SCROLLLOCK, 107},
        {SDL_SCANCODE_F15, 113},
        {SDL_SCANCODE_PAUSE, 113},
        {SDL_SCANCODE_LANG1, MC_KEY_UNKNOWN},
        {-1, MC_KEY_UNKNOWN},
        {SDL_NUM_SCANCODES, MC_KEY_UNKNOWN},
    };
    // EXPECT rather than ASSERT lets the loop go on, so one run lists each wrong row by its
    // scancode.
    for (const auto& [scancode, mac] : cases)
        EXPECT_EQ(MCKey_FromScancode(scancode), mac) << "scancode " << scancode;
}

// Every key a US keyboard has maps to a distinct Mac key code (no two keys collide on one code).
TEST(MCKeyCodes, MappedKeysAreDistinct)
{
    // One slot for each code from 0 to 127, holding the scancode that claimed it, or -1 while it
    // is free.
    int owner[128];
    std::fill(std::begin(owner), std::end(owner), -1);
    // These three share the codes of F13, F14 and F15 on purpose (105, 107, 113), so they are left
    // out or they would count as collisions.
    const SDL_Scancode aliases[] = {SDL_SCANCODE_PRINTSCREEN, SDL_SCANCODE_SCROLLLOCK, SDL_SCANCODE_PAUSE};
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
    {
        if (std::find(std::begin(aliases), std::end(aliases), scancode) != std::end(aliases)) continue;
        int mac = MCKey_FromScancode(scancode);
        if (mac == MC_KEY_UNKNOWN) continue;
        // This has to stop the test, since the code is used as an index into owner on the next
        // lines.
        ASSERT_LT(mac, 128);
        EXPECT_EQ(owner[mac], -1) << "Mac code " << mac << " used twice";
        owner[mac] = scancode;
    }
}

// Builds a key event with everything else zero. The event's own modifier field stays empty too, so
// modifier flags seen in a result have to come from modifier presses the same translator was given
// earlier.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, bool repeat = false)
{
    SDL_Event e = {};
    e.type = type;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

TEST(MCEventTranslator, KeyPressTakesTypedTextOrTheFunctionCharacter)
{
    MCEventTranslator translator;
    MCEvent out;
    // The arguments after the event are the view height, which matters only to mouse points, and
    // the typed text in UTF-8. The text wins over the key's own symbol: SDLK_a with the text "A"
    // gives "A".
    ASSERT_TRUE(translator.Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), 100, "A", out));
    EXPECT_EQ(out.type, MCEventType::KeyDown);
    EXPECT_EQ(out.keyCode, 0);
    EXPECT_EQ(out.characters, u"A");

    // The two bytes C3 A9 are one character, U+00E9, and must come out as a single UTF-16 unit
    // although the key is E.
    ASSERT_TRUE(translator.Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_E, SDLK_e), 100, "\xC3\xA9", out));
    EXPECT_EQ(out.characters, u"\u00E9");

    // These presses come with no text and a symbol of 0, so the character can only be found from
    // the scancode. Arrows, F keys and forward delete use the Mac's private function characters
    // from 0xF700 up; the others use control characters, with backspace giving 0x7F.
    const std::pair<SDL_Scancode, char16_t> functionKeys[] = {
        {SDL_SCANCODE_UP, 0xF700},   {SDL_SCANCODE_F1, 0xF704},      {SDL_SCANCODE_ESCAPE, 0x1B},
        {SDL_SCANCODE_RETURN, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x7F}, {SDL_SCANCODE_DELETE, 0xF728}};
    for (const auto& [scancode, character] : functionKeys)
    {
        ASSERT_TRUE(translator.Translate(KeyEvent(SDL_KEYDOWN, scancode, 0), 100, nullptr, out));
        EXPECT_EQ(out.characters, std::u16string(1, character)) << SDL_GetScancodeName(scancode);
    }

    // A release (and a press without text) carries the layout's character.
    ASSERT_TRUE(translator.Translate(KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a), 100, nullptr, out));
    EXPECT_EQ(out.type, MCEventType::KeyUp);
    EXPECT_EQ(out.characters, u"a");
    ASSERT_TRUE(translator.Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, true), 100, nullptr, out));
    EXPECT_TRUE(out.isARepeat);
    EXPECT_FALSE(out.characters.empty());

    // A key without a Mac code makes Translate return false, so there is no event to deliver.
    EXPECT_FALSE(translator.Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LANG1, 0), 100, nullptr, out));
}

// A modifier gives FlagsChanged on both press and release, with the key code telling which side
// moved. Left and right share one flag, which must stay set until both sides are up.
TEST(MCEventTranslator, ModifierKeysBecomeFlagsChangedWithSharedFlags)
{
    MCEventTranslator translator;
    MCEvent out;
    ASSERT_TRUE(translator.Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), 100, nullptr, out));
    EXPECT_EQ(out.type, MCEventType::FlagsChanged);
    EXPECT_EQ(out.keyCode, MC_KEY_SHIFT);
    EXPECT_EQ(out.modifierFlags, MC_FLAG_SHIFT);

    ASSERT_TRUE(translator.Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT), 100, nullptr, out));
    ASSERT_TRUE(translator.Translate(KeyEvent(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), 100, nullptr, out));
    EXPECT_EQ(out.modifierFlags, MC_FLAG_SHIFT) << "the right shift still holds the flag";
    ASSERT_TRUE(translator.Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL), 100, nullptr, out));
    EXPECT_EQ(out.modifierFlags, MC_FLAG_SHIFT | MC_FLAG_CONTROL);
    // The left shift went up earlier, so this release is the last one: the shift flag clears and
    // only control, still down, remains.
    ASSERT_TRUE(translator.Translate(KeyEvent(SDL_KEYUP, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT), 100, nullptr, out));
    EXPECT_EQ(out.keyCode, MC_KEY_RIGHT_SHIFT);
    EXPECT_EQ(out.modifierFlags, MC_FLAG_CONTROL);

    // With control held and no typed text the character is still the plain "a", not a control
    // character.
    ASSERT_TRUE(translator.Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), 100, nullptr, out));
    EXPECT_EQ(out.modifierFlags, MC_FLAG_CONTROL) << "key events carry the held modifiers";
    EXPECT_EQ(out.characters, u"a");
}

// SDL counts y down from the top and the Mac counts it up from the bottom, so y is the height less
// SDL's y while x is kept: 480 - 40 = 440, and 480 - 480 = 0.
TEST(MCEventTranslator, MousePointsHaveABottomLeftOrigin)
{
    MCEventTranslator translator;
    MCEvent out;
    SDL_Event e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 30;
    e.button.y = 40;
    ASSERT_TRUE(translator.Translate(e, 480, nullptr, out));
    EXPECT_EQ(out.type, MCEventType::RightMouseDown);
    EXPECT_EQ(out.locationInWindow.x, 30);
    EXPECT_EQ(out.locationInWindow.y, 440);

    e = {};
    e.type = SDL_MOUSEMOTION;
    // The mask of held buttons chooses the type of a motion event: the right button held makes it
    // a right drag, and the same event with an empty mask is a plain move.
    e.motion.state = SDL_BUTTON_RMASK;
    e.motion.x = 5;
    e.motion.y = 480;
    ASSERT_TRUE(translator.Translate(e, 480, nullptr, out));
    EXPECT_EQ(out.type, MCEventType::RightMouseDragged);
    EXPECT_EQ(out.locationInWindow.y, 0);
    e.motion.state = 0;
    ASSERT_TRUE(translator.Translate(e, 480, nullptr, out));
    EXPECT_EQ(out.type, MCEventType::MouseMoved);

    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    // SDL numbers the buttons from left = 1, the Mac from left = 0 with right = 1, and the middle
    // button is 2 in both.
    e.button.button = SDL_BUTTON_MIDDLE;
    ASSERT_TRUE(translator.Translate(e, 480, nullptr, out));
    EXPECT_EQ(out.type, MCEventType::OtherMouseUp);
    EXPECT_EQ(out.buttonNumber, 2);
}

TEST(MCEventTranslator, ScrollDeltasFollowTheWheelDirection)
{
    MCEventTranslator translator;
    MCEvent out;
    SDL_Event e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 1;
    ASSERT_TRUE(translator.Translate(e, 100, nullptr, out));
    EXPECT_EQ(out.type, MCEventType::ScrollWheel);
    EXPECT_GT(out.deltaY, 0);
    e.wheel.y = -2;
    // A flipped wheel reports its deltas with the opposite sign, so -2 has to be negated to give
    // 2.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    ASSERT_TRUE(translator.Translate(e, 100, nullptr, out));
    EXPECT_EQ(out.deltaY, 2);
}

TEST(MCEventTranslator, Utf8BecomesUtf16WithSurrogates)
{
    std::u16string out;
    // Characters of one, two, three and four bytes. The last, U+1F600, lies above U+FFFF and needs
    // the surrogate pair D83D DE00, so ten bytes become five UTF-16 units.
    MCEvent_AppendUTF8(out, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(out, u"a\u00E9\u20AC\U0001F600");
}

} // namespace
