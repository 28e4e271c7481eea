// The pad layout per slot: every scanned slot first gets the standard controls, then what its platform needs: a
// fixed correction, or the raw buttons and axes of a known pad model recognised by its exact description and its
// button and axis counts.
#include "game/UnitBuiltins.h"
#include "game/UnitHelpers.h"

namespace
{
// Set and SetOwn skip the write when they meet exactly this value, so no real layout number may
// equal it. A -1 in a table is not a skip: it is stored like any other number.
constexpr double kKeep = -1e300; // a table cell that leaves the element as it is
// The same numbers kDefaults gives the left stick. Android() stores them in the right-stick slots
// for one description.
constexpr double gp_axislh = 32785, gp_axislv = 32786;

// The fourteen layout globals in the order the defaults are written, with their standard constants.
const struct
{
    int slot;
    double standard;
} kDefaults[] = {{Slot::gp_face1_2, 32769},  {Slot::gp_face2_2, 32770},  {Slot::gp_face3_2, 32771},
                 {Slot::gp_face4_2, 32772},  {Slot::gp_padd_2, 32782},   {Slot::gp_padu_2, 32781},
                 {Slot::gp_padl_2, 32783},   {Slot::gp_padr_2, 32784},   {Slot::gp_start_2, 32778},
                 {Slot::gp_select_2, 32777}, {Slot::gp_axislh_2, 32785}, {Slot::gp_axislv_2, 32786},
                 {Slot::gp_axisrh_2, 32787}, {Slot::gp_axisrv_2, 32788}};

// Says what Apply does after writing a row's values: READY_A and READY_B call ReadyA or ReadyB,
// which may replace stick values according to what the axes read at that moment. READY_NONE leaves
// the row as written.
enum EReady
{
    READY_NONE,
    READY_A,
    READY_B
};

// The button count, axis count and description are the key, and all three must match. The
// remaining fields are what Apply writes, where a K cell leaves the value that Defaults() put
// there.
struct SModelRow
{
    double buttons, axes;
    const char* description;
    double faces[4]; // gp_face1_2 .. gp_face4_2
    // Up comes before down here, while kDefaults lists down first. So {12, 14, 15, 13} means up
    // 12, down 14, left 15 and right 13.
    double pad[4];   // up, down, left, right
    double start, select;
    double sticks[4];    // lh, lv, rh, rv
    // These go to the instance's own arrays through SetOwn, not to the globals. Defaults() has no
    // entry for them, so a K cell keeps whatever the instance already holds.
    double shoulders[4]; // l, lb, r, rb
    EReady ready;
};

constexpr double K = kKeep;
// A macro because an array member can only be initialised from a braced list, not from another
// array constant.
#define KEEP4                                                                                                          \
    {                                                                                                                  \
        K, K, K, K                                                                                                     \
    }

// ApplyTable stops at the first match, so a repeated description needs different counts to be
// reached. The first row, for 10 buttons and 5 axes, sets the faces to 1, 2, 0, 3 and the left
// vertical stick to 4; everything else stays standard.
const SModelRow kWindowsRows[] = {
    {10, 5, "USB Gamepad ", {1, 2, 0, 3}, KEEP4, K, K, {K, 4, K, K}, KEEP4, READY_NONE},
    {16, 4, "Mayflash Wiimote PC Adapter", {3, 2, 1, 0}, {12, 14, 15, 13}, K, K, KEEP4, KEEP4, READY_NONE},
    {20, 6, "GameCube Controller Adapter", {1, 2, 0, 3}, {12, 14, 15, 13}, K, K, {K, K, 3, 2}, KEEP4, READY_NONE},
    {20, 4, "Dual Box WII", {1, 2, 0, 3}, {12, 14, 15, 13}, K, K, KEEP4, KEEP4, READY_NONE},
    {20, 4, "USB GamePad", {1, 2, 0, 7}, {12, 14, 15, 13}, K, -1, KEEP4, KEEP4, READY_NONE},
    {16, 4, "Gemini Industries Inc. ", {2, 3, 0, 1}, {12, 14, 15, 13}, 11, 10, {K, K, 3, 2}, KEEP4, READY_NONE},
    {13, 4, "PS3 Controller", {11, 10, 9, 8}, KEEP4, 7, 6, KEEP4, KEEP4, READY_NONE},
    {17, 5, "NGS Phantom", {0, 3, 1, 2}, KEEP4, K, 16, KEEP4, KEEP4, READY_NONE},
    {17, 4, "Mayflash WiiU Pro Game Controller Adapter (DInput)", {1, 0, 3, 2}, KEEP4, K, 16, KEEP4, KEEP4, READY_NONE},
    {23, 2, "NEXT Classic USB Game Controller", {1, 17, 0, 18}, KEEP4, K, 16, KEEP4, KEEP4, READY_NONE},
    {17, 4, "Piranha xtreme", KEEP4, KEEP4, K, 16, {K, K, 3, 2}, KEEP4, READY_NONE},
    {18, 4, "Core (Plus) Wired Controller", {2, 1, 3, 0}, {14, 16, 17, 15}, K, K, KEEP4, KEEP4, READY_NONE},
    {20, 6, "Sony DualShock 4", KEEP4, KEEP4, K, 19, KEEP4, KEEP4, READY_NONE},
    {17, 4, "GamePad Pro USB", KEEP4, KEEP4, K, 16, KEEP4, KEEP4, READY_NONE},
    {17, 4, "PS1 USB", KEEP4, KEEP4, K, 16, KEEP4, KEEP4, READY_NONE},
    {17, 5, "PS2 USB", KEEP4, KEEP4, K, 16, KEEP4, KEEP4, READY_NONE},
    {19, 6, "Wireless Controller", {1, 2, 0, 3}, {15, 17, 18, 16}, K, K, {K, K, K, 5}, KEEP4, READY_NONE},
    {22,
     8,
     "NVIDIA Controller v01.04",
     {11, 10, 9, 8},
     {18, 20, 21, 19},
     3,
     13,
     {K, K, 3, 6},
     {-1, 7, -1, 6},
     READY_NONE},
    {17, 6, "OUYA Controller", KEEP4, KEEP4, 5, 4, KEEP4, {-1, K, -1, K}, READY_NONE},
};

// Kept apart from kWindowsRows because the same description comes with other counts and numbers
// here. Some descriptions occur twice, such as the one listed with 11 buttons and 6 axes and again
// with 13 and 7, so the counts are a necessary part of the key.
const SModelRow kMacRows[] = {
    {15, 8, "Android Gamepad", {K, K, 3, 4}, KEEP4, 11, 10, KEEP4, KEEP4, READY_NONE},
    {11, 6, "USB Gamepad ", {1, 2, 3, 0}, KEEP4, K, K, {3, K, 3, 2}, KEEP4, READY_A},
    {10, 2, "GamePad Pro USB ", {1, 2, 0, 3}, KEEP4, K, K, KEEP4, KEEP4, READY_NONE},
    {48, 24, "Mayflash WiiU Pro Game Controller Adapter", {2, 1, 3, 0}, KEEP4, K, K, KEEP4, KEEP4, READY_NONE},
    {310, 9, "Bluetooth Gamepad", {295, 296, 298, 299}, KEEP4, 306, 305, {3, 4, 5, 6}, KEEP4, READY_NONE},
    {11, 2, "usb gamepad           ", {1, 2, 0, 3}, KEEP4, K, K, KEEP4, KEEP4, READY_NONE},
    {13, 7, "Generic   USB  Joystick  ", {2, 1, 3, 0}, KEEP4, K, K, {K, K, 3, 2}, KEEP4, READY_NONE},
    {13, 7, "2In1 USB Joystick", {2, 1, 3, 0}, KEEP4, K, K, {2, 3, 0, 1}, KEEP4, READY_NONE},
    {26, 12, "Twin USB Joystick", {2, 1, 3, 0}, KEEP4, K, K, {2, 3, 1, 0}, KEEP4, READY_NONE},
    {64, 32, "GameCube Controller Adapter", {1, 2, 0, 3}, {12, 14, 15, 13}, K, K, {K, K, 3, 2}, KEEP4, READY_NONE},
    {17, 7, "Dual Box WII", {1, 2, 0, 3}, {12, 14, 15, 13}, K, K, {2, 3, 0, 1}, KEEP4, READY_NONE},
    {34, 12, "USB GamePad", {1, 2, 8, 7}, {12, 14, 15, 13}, K, -1, KEEP4, KEEP4, READY_NONE},
    {12, 6, "Gemini Industries Inc. ", {2, 3, 0, 1}, KEEP4, 11, 10, {K, K, 3, 2}, KEEP4, READY_NONE},
    {13, 7, "USB Gamepad ", {2, 1, 3, 0}, KEEP4, K, K, {3, -1, 2, 1}, KEEP4, READY_A},
    {293, 5, "VR BOX          ", {7, 0, 10, 11}, {K, -1, K, -1}, 13, K, KEEP4, KEEP4, READY_NONE},
    {48, 24, "Mayflash Wiimote PC Adapter", {3, 2, 1, 0}, KEEP4, K, K, KEEP4, KEEP4, READY_NONE},
    {14, 6, "Core (Plus) Wired Controller", {2, 1, 3, 0}, KEEP4, K, K, {2, 3, K, K}, KEEP4, READY_B},
    {14, 64, "Wireless Controller", {1, 2, 0, 3}, KEEP4, K, K, KEEP4, KEEP4, READY_NONE},
    {16, 62, "Wireless Controller", {1, 2, 0, 3}, KEEP4, K, K, KEEP4, KEEP4, READY_NONE},
    {18, 328, "NVIDIA Controller v01.04", {3, 4, 5, 6}, {-1, -1, -1, -1}, 11, 16, KEEP4, {-1, 7, -1, 8}, READY_NONE},
    {19, 20, "OUYA Game Controller", KEEP4, KEEP4, K, K, {K, K, -1, -1}, KEEP4, READY_NONE},
};
#undef KEEP4

// Android descriptions that swap the face buttons, and the Xbox-style ones that ask the second extension query.
const char* const kAndroidSwapped[] = {"SZMy-power LTD CO.  Dual Box WII",
                                       "mayflash limited GameCube Controller Adapter", "usb gamepad           "};
const char* const kAndroidXbox[] = {"Microsoft X-Box pad (Japan)",
                                    "Microsoft X-Box pad v2 (US)",
                                    "Chinese-made Xbox Controller",
                                    "Old Xbox pad",
                                    "Logic3 Controller",
                                    "Generic X-Box pad",
                                    "InterAct 'PowerPad Pro' X-Box pad (Germany)"};

// Holds the two instances that the built-in calls take, so the methods need only the slot number.
// The layout goes to global arrays through Set; gp_ready and the shoulders belong to the instance
// and go through SetOwn. Writes are layered: a later one to the same element replaces the earlier,
// so the order of calls decides the final layout.
class CRemap
{
public:
    CRemap(CInstance* self, CInstance* other) : m_self(self), m_other(other) {}

    void Set(int slot, int i, double value)
    {
        // An exact comparison is enough, because a K cell is a plain copy of the constant and no
        // arithmetic is done on it.
        if (value != kKeep) Unit_SetElement(Unit_Global(slot), i, CUnitValue(value));
    }
    void SetOwn(int slot, int i, double value)
    {
        if (value != kKeep) Unit_SetElement(Unit_Slot(m_self, slot), i, CUnitValue(value));
    }

    // Must run before any correction for the slot. The tables only write what differs from the
    // standard, so without this step their K cells would keep numbers left by whatever pad was
    // laid out at this index before.
    void Defaults(int i)
    {
        for (const auto& d : kDefaults)
            Set(d.slot, i, d.standard);
    }

    // Reads description, axis count and button count of slot i and applies the first matching row.
    void ApplyTable(int i, const SModelRow* rows, size_t count)
    {
        const CUnitValue description = Call_gamepad_get_description(m_self, m_other, i);
        const CUnitValue axes = Call_gamepad_axis_count(m_self, m_other, i);
        const CUnitValue buttons = Call_gamepad_button_count(m_self, m_other, i);
        for (size_t r = 0; r < count; ++r)
        {
            const SModelRow& row = rows[r];
            // The counts are compared first, so the text is compared only for rows whose counts
            // fit. If no row matches, nothing is written and the slot keeps the standard controls.
            if (!Unit_Equals(buttons, row.buttons) || !Unit_Equals(axes, row.axes) ||
                !Unit_TextEquals(description, row.description))
                continue;
            Apply(i, row);
            return;
        }
    }

    void Apply(int i, const SModelRow& row)
    {
        // Each of these lists is paired by index with the array of the same name in SModelRow.
        // Reordering one side alone would swap controls in all rows.
        const int faces[] = {Slot::gp_face1_2, Slot::gp_face2_2, Slot::gp_face3_2, Slot::gp_face4_2};
        const int pad[] = {Slot::gp_padu_2, Slot::gp_padd_2, Slot::gp_padl_2, Slot::gp_padr_2};
        const int sticks[] = {Slot::gp_axislh_2, Slot::gp_axislv_2, Slot::gp_axisrh_2, Slot::gp_axisrv_2};
        const int shoulders[] = {Slot::gp_shoulderl_2, Slot::gp_shoulderlb_2, Slot::gp_shoulderr_2,
                                 Slot::gp_shoulderrb_2};
        for (int k = 0; k < 4; ++k)
        {
            Set(faces[k], i, row.faces[k]);
            Set(pad[k], i, row.pad[k]);
        }
        Set(Slot::gp_start_2, i, row.start);
        Set(Slot::gp_select_2, i, row.select);
        for (int k = 0; k < 4; ++k)
        {
            Set(sticks[k], i, row.sticks[k]);
            SetOwn(shoulders[k], i, row.shoulders[k]);
        }
        // These come last because they override stick values written just above. The Mac row with
        // 13 buttons and 7 axes stores -1 for the left vertical stick, and ReadyA replaces it with
        // 4 once the pad is ready.
        if (row.ready == READY_A) ReadyA(i);
        if (row.ready == READY_B) ReadyB(i);
    }

    bool AxisOff(int i, int axis) { return Unit_Equals(Call_gamepad_axis_value(m_self, m_other, i, axis), -1); }
    // The flag is sticky: ReadyA and ReadyB only set it to 1. It goes back to 0 in Mac() when the
    // slot is disconnected, and in the script below for slots that are new since the last call.
    bool Ready(int i) { return Unit_True(Unit_Element(Unit_Slot(m_self, Slot::gp_ready), i)); }

    // One reading of axis 4 other than -1 is enough. After that the flag keeps the mapping even if
    // the axis returns to -1; before it, the left vertical stick keeps the row's value.
    void ReadyA(int i)
    {
        if (!AxisOff(i, 4)) SetOwn(Slot::gp_ready, i, 1);
        if (Ready(i)) Set(Slot::gp_axislv_2, i, 4);
    }

    // Axes 4 and 5 must both read something other than -1 in the same call. Unlike ReadyA this
    // also writes while waiting: the right stick gets -1, -1 until the flag is set, then 4, 5.
    void ReadyB(int i)
    {
        if (!AxisOff(i, 4) && !AxisOff(i, 5)) SetOwn(Slot::gp_ready, i, 1);
        const bool ready = Ready(i);
        Set(Slot::gp_axisrh_2, i, ready ? 4 : -1);
        Set(Slot::gp_axisrv_2, i, ready ? 5 : -1);
    }

    // The extension's answer for the description chooses the path. On false the slot gets raw
    // button numbers, with further changes for some descriptions; on true it starts from the
    // standard controls and select ends as 27.
    void Android(int i)
    {
        const CUnitValue description = Call_gamepad_get_description(m_self, m_other, i);
        auto isOneOf = [&](const char* const* texts, size_t n)
        {
            for (size_t k = 0; k < n; ++k)
                if (Unit_TextEquals(description, texts[k])) return true;
            return false;
        };
        if (!Unit_True(Call_extension_stubfunc_real(m_self, m_other, description)))
        {
            // This row is not looked up, it only lets Apply write fixed numbers, so its zero
            // counts and empty description are never read. Pad directions and sticks stay
            // standard.
            const SModelRow base = {0, 0, "", {2, 1, 3, 0}, {K, K, K, K}, 9, 8, {K, K, K, K}, {K, K, K, K}, READY_NONE};
            Apply(i, base);
            if (isOneOf(kAndroidSwapped, std::size(kAndroidSwapped)))
            {
                // Compared with the base faces 2, 1, 3, 0, the first two trade places and so do
                // the last two.
                const double faces[] = {1, 2, 0, 3};
                SetFaces(i, faces);
            }
            else if (Unit_TextEquals(description, "HuiJia  USB GamePad"))
            {
                const double faces[] = {1, 2, 8, 7};
                SetFaces(i, faces);
                Set(Slot::gp_select_2, i, -1);
                // The left-stick slots get -1 while the right-stick slots take the standard
                // left-stick axes, so code reading the right stick sees the movement of the left
                // one.
                Set(Slot::gp_axislh_2, i, -1);
                Set(Slot::gp_axislv_2, i, -1);
                Set(Slot::gp_axisrh_2, i, gp_axislh);
                Set(Slot::gp_axisrv_2, i, gp_axislv);
            }
            // Without this return the last statement of the method would replace the select value
            // just written, 8 or -1, with 27.
            return;
        }
        if (isOneOf(kAndroidXbox, std::size(kAndroidXbox)) &&
            !Unit_True(Call_extension_stubfunc_real(m_self, m_other, description)))
        {
            Set(Slot::gp_axisrh_2, i, 27);
            Set(Slot::gp_axisrv_2, i, 28);
        }
        Set(Slot::gp_select_2, i, 27);
    }

    // The parameter is a reference to an array of exactly four, so a list of another length does
    // not compile.
    void SetFaces(int i, const double (&faces)[4])
    {
        Set(Slot::gp_face1_2, i, faces[0]);
        Set(Slot::gp_face2_2, i, faces[1]);
        Set(Slot::gp_face3_2, i, faces[2]);
        Set(Slot::gp_face4_2, i, faces[3]);
    }

    // string_delete("111", 2, 0) keeps all three characters, so this is false with the runner's string_delete.
    bool TableTest()
    {
        return Unit_Equals(Call_string_length(m_self, m_other, Call_string_delete(m_self, m_other, "111", 2, 0)), 2);
    }

    void Mac(int i)
    {
        if (!TableTest())
        {
            Set(Slot::gp_select_2, i, 16);
            return;
        }
        // Has to precede ApplyTable, where ReadyA and ReadyB read the flag. A pad plugged in after
        // a disconnect must then show live axes again before it gets the ready mapping.
        if (!Unit_True(Call_gamepad_is_connected(m_self, m_other, i))) SetOwn(Slot::gp_ready, i, 0);
        ApplyTable(i, kMacRows, std::size(kMacRows));
    }

private:
    CInstance* m_self;
    CInstance* m_other;
};
} // namespace

// Works in three steps: forget readiness for newly added slots, lay out each slot from the last to
// the first, then remember the device count for the next call. It takes no arguments.
RValue& ovl_Script_scr_remap_gamepads(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    CRemap remap(self, other);
    auto osType = [&] { return Unit_Get(self, BuiltinVar::os_type); };
    frame.Line(1);
    if (Unit_Equals(osType(), 1) && remap.TableTest() &&
        Unit_Compare(Unit_Slot(self, Slot::old_gamepad_count), Unit_Global(Slot::gamepad_devices)) < 0)
    {
        const double oldCount = Unit_Real(Unit_Slot(self, Slot::old_gamepad_count));
        // Runs from the newest slot down to the old count, inclusive. With an old count of 2 and
        // now 4 devices, it clears elements 3 and 2 and leaves 1 and 0 alone.
        for (double i = Unit_Real(Unit_Global(Slot::gamepad_devices)) - 1; !(i - oldCount < -UNIT_EPSILON); i -= 1)
            remap.SetOwn(Slot::gp_ready, static_cast<int>(i), 0);
    }
    frame.Line(2);
    // With no devices the counter starts at -1 and the body never runs. The tolerance lets slot 0
    // through even if the real counter is a hair below zero.
    for (double slot = Unit_Real(Unit_Global(Slot::gamepad_devices)) - 1; !(slot < -UNIT_EPSILON); slot -= 1)
    {
        const int i = static_cast<int>(slot);
        remap.Defaults(i);
        // A false answer leaves the slot with the standard controls that Defaults() has just
        // written.
        if (!Unit_True(Unit_CallScript(&ovl_Script_gamepad_is_supported_2, self, other))) continue;
        const CUnitValue os = osType();
        if (Unit_Equals(os, 4))
            remap.Android(i);
        else if (Unit_Equals(os, 6))
            remap.Set(Slot::gp_select_2, i, 16);
        else if (slot - 3 > UNIT_EPSILON && Unit_Equals(os, 0))
            remap.ApplyTable(i, kWindowsRows, std::size(kWindowsRows));
        else if (Unit_Equals(os, 1))
            remap.Mac(i);
    }
    frame.Line(3);
    // Stored last, because the first step needs the previous count to see which slots are new.
    if (Unit_Equals(osType(), 1)) Unit_Slot(self, Slot::old_gamepad_count) = Unit_Global(Slot::gamepad_devices);
    return result;
}
