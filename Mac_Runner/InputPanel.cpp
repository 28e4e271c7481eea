/*
 * Holds the state logic of the input panel, apart from drawing. Opening fills the fields, and each
 * step stores the typed text in the active field, then turns fresh key presses into OK, cancel or
 * a field switch. On a switch the caller must load the keyboard with the returned text before the
 * next step.
 */
#include "Mac_Runner/MessageOverlay.h"

namespace
{
constexpr char PASSWORD_MASK = '*';

// True on the step the key goes down.
bool Edge(bool down, bool* wasDown)
{
    const bool edge = down && !*wasDown;
    *wasDown = down;
    return edge;
}
} // namespace

void InputPanel_Open(SInputPanel& panel, bool login, const char* label, const char* field1, const char* field2)
{
    panel = {};
    panel.login = login;
    panel.label = label != nullptr ? label : "";
    panel.fields[0] = field1 != nullptr ? field1 : "";
    panel.fields[1] = field2 != nullptr ? field2 : "";
    // Keys already held when the panel opens do not count as presses.
    panel.tabWasDown = panel.returnWasDown = panel.escapeWasDown = true;
}

EInputPanelAction InputPanel_Step(SInputPanel& panel, const std::string& typed, bool tabDown, bool returnDown,
                                  bool escapeDown, std::string* reseed)
{
    // Stored before the keys are looked at, so text typed in the same step as Return is part of
    // the answer.
    panel.fields[panel.active] = typed;
    const bool tab = Edge(tabDown, &panel.tabWasDown);
    const bool ok = Edge(returnDown, &panel.returnWasDown);
    const bool cancel = Edge(escapeDown, &panel.escapeWasDown);
    // The three key states are updated above before any return, and Return wins if Escape goes
    // down in the same step.
    if (ok) return INPUT_PANEL_OK;
    if (cancel) return INPUT_PANEL_CANCEL;
    if (tab && panel.login)
    {
        // Flips between 0 and 1, so Tab on the second field goes back to the first.
        panel.active ^= 1;
        *reseed = panel.fields[panel.active];
    }
    return INPUT_PANEL_NONE;
}

std::string InputPanel_Shown(const SInputPanel& panel, int field)
{
    if (panel.login && field == 1)
    {
        size_t characters = 0;
        // UTF-8 continuation bytes are not counted, so a two-byte letter such as C3 A9 gives one
        // mask character.
        for (unsigned char byte : panel.fields[1])
            characters += (byte & 0xC0) != 0x80;
        return std::string(characters, PASSWORD_MASK);
    }
    return panel.fields[field];
}
