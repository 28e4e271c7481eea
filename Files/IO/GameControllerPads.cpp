/*
 * Binds up to four platform game controllers to slots and copies their state into the matching
 * pads once per poll. GameControllerInit must come first: it fills the pad table and starts the
 * platform's service. GameControllerUpdate then polls that service, matches slots to controller
 * identifiers and hands the slots to PollSlot, which sets connection, layout and values. The
 * translate functions turn game codes into indexes of the arrays that FillExtended lays out, and
 * they depend on the layout the latest poll left in s_kind.
 */
#include "Files/IO/GameControllerPads.h"

#include "Files/IO/GamePad.h"
#include "Files/Support/Console.h"
#include "MacCompat/MCGameController.h"

#include <algorithm>

namespace
{

enum EControllerKind : int32_t
{
    KIND_NONE = 0,
    KIND_STANDARD = 1,
    KIND_EXTENDED = 2,
};

// The layout found by the latest poll; KIND_NONE makes the slot's game codes translate to -1.
int32_t s_kind[GAME_CONTROLLER_SLOTS];
// Set by the pause callback and cleared by PollSlot, so one press reads as 1 for a single poll.
uint8_t s_pauseMark[GAME_CONTROLLER_SLOTS];
// The identifier of the controller each slot serves; -1 for a free slot.
int32_t s_slotController[GAME_CONTROLLER_SLOTS] = {-1, -1, -1, -1};
bool s_started = false;
// Scratch space shared by the slots: OVGamePad::Update copies it before the next slot refills it.
float s_buttons[GAME_CONTROLLER_BUTTONS];
float s_axes[GAME_CONTROLLER_AXES];

// Relies on PollSlot having given the controller its slot as player index; an index outside the
// slots is ignored.
void MarkPause(MCGameController* controller)
{
    const int slot = controller->PlayerIndex();
    if (slot >= 0 && slot < GAME_CONTROLLER_SLOTS) s_pauseMark[slot] = 1;
}

MCGameController* FindController(int32_t identifier)
{
    for (MCGameController* controller : MCGameController_Controllers())
        if (controller->Identifier() == identifier) return controller;
    return nullptr;
}

// Slots of controllers that went away are freed; new controllers take the lowest free slots.
void AssignSlots()
{
    for (int32_t& identifier : s_slotController)
        if (identifier >= 0 && FindController(identifier) == nullptr) identifier = -1;
    // A controller that already holds a slot is skipped, so its number does not move when others
    // come and go. With no free slot it is left out and tried again at the next poll.
    for (MCGameController* controller : MCGameController_Controllers())
    {
        const int32_t id = controller->Identifier();
        if (std::find(std::begin(s_slotController), std::end(s_slotController), id) != std::end(s_slotController))
            continue;
        for (int slot = 0; slot < GAME_CONTROLLER_SLOTS; ++slot)
            if (s_slotController[slot] < 0 && GamePad_Get(slot) != nullptr)
            {
                s_slotController[slot] = id;
                break;
            }
    }
}

void FillExtended(const MCExtendedGamepad& e, float pause)
{
    // GameControllerTranslateButton depends on this order: 0 to 10 are the values with the pause
    // mark at 6, 11 to 20 the pressed states, 21 and 22 the triggers.
    const float values[GAME_CONTROLLER_BUTTONS] = {
        e.buttonA.value,
        e.buttonB.value,
        e.buttonX.value,
        e.buttonY.value,
        e.leftShoulder.value,
        e.rightShoulder.value,
        pause,
        e.dpadUp.value,
        e.dpadDown.value,
        e.dpadLeft.value,
        e.dpadRight.value,
        e.buttonA.isPressed ? 1.0f : 0.0f,
        e.buttonB.isPressed ? 1.0f : 0.0f,
        e.buttonX.isPressed ? 1.0f : 0.0f,
        e.buttonY.isPressed ? 1.0f : 0.0f,
        e.leftShoulder.isPressed ? 1.0f : 0.0f,
        e.rightShoulder.isPressed ? 1.0f : 0.0f,
        e.dpadUp.isPressed ? 1.0f : 0.0f,
        e.dpadDown.isPressed ? 1.0f : 0.0f,
        e.dpadLeft.isPressed ? 1.0f : 0.0f,
        e.dpadRight.isPressed ? 1.0f : 0.0f,
        e.leftTrigger.value,
        e.rightTrigger.value,
    };
    std::copy(std::begin(values), std::end(values), s_buttons);
    // The thumbsticks' y grows upwards; the pad's y axes grow downwards.
    s_axes[0] = e.leftThumbstickX;
    s_axes[1] = -e.leftThumbstickY;
    s_axes[2] = e.rightThumbstickX;
    s_axes[3] = -e.rightThumbstickY;
}

void PollSlot(int slot, OVGamePad* pad, MCGameController* controller)
{
    if (controller == nullptr)
    {
        s_kind[slot] = KIND_NONE;
        if (pad->m_connected)
        {
            pad->SetDeviceId("");
            pad->SetConnected(false);
        }
        return;
    }
    // Index and callback are installed together, and only while the controller has no handler;
    // MarkPause needs both.
    if (!controller->ControllerPausedHandler())
    {
        controller->SetPlayerIndex(slot);
        controller->SetControllerPausedHandler(MarkPause);
    }
    const float pause = s_pauseMark[slot] != 0 ? 1.0f : 0.0f;
    s_pauseMark[slot] = 0;

    const MCExtendedGamepad* extended = controller->ExtendedGamepad();
    if (extended == nullptr)
    {
        // A controller without the extended profile still shows as connected, but no game code
        // finds a control on it.
        s_kind[slot] = KIND_NONE;
        if (!pad->m_connected)
        {
            pad->SetDeviceId("Unrecognised Controller");
            pad->SetConnected(true);
        }
        return;
    }
    s_kind[slot] = KIND_EXTENDED;
    // The counts must fit the scratch arrays before Update runs, since it copies as many floats as
    // the pad's counts say.
    pad->UpdateCounts(GAME_CONTROLLER_BUTTONS, GAME_CONTROLLER_AXES);
    if (!pad->m_connected)
    {
        // The description goes in before SetConnected, which posts the discovery event.
        pad->SetDeviceId("iOS Extended Controller");
        pad->SetConnected(true);
    }
    FillExtended(*extended, pause);
    pad->Update(s_buttons, s_axes);
}

bool SlotHasKind(int32_t pad)
{
    return pad >= 0 && pad < GAME_CONTROLLER_SLOTS && s_kind[pad] != KIND_NONE;
}

} // namespace

void GameControllerInit()
{
    std::fill(std::begin(s_kind), std::end(s_kind), KIND_NONE);
    std::fill(std::begin(s_pauseMark), std::end(s_pauseMark), 0);
    std::fill(std::begin(s_slotController), std::end(s_slotController), -1);
    OVGamePad::SetGamePadCount(GAME_CONTROLLER_SLOTS);
    ErrorConsole->Output("GamepadInitM");
    for (int slot = 0; slot < GAME_CONTROLLER_SLOTS; ++slot)
    {
        // SetGamePadCount keeps the pads of surviving slots, so one left from an earlier start has
        // to be destroyed before its entry is overwritten.
        delete OVGamePad::ms_ppGamePads[slot];
        OVGamePad::ms_ppGamePads[slot] = new OVGamePad(GAME_CONTROLLER_BUTTONS, GAME_CONTROLLER_AXES);
        OVGamePad::ms_ppGamePads[slot]->SetConnected(false);
    }
    s_started = MCGameController_Start();
}

void GameControllerUpdate()
{
    if (s_started) MCGameController_Poll();
    AssignSlots();
    for (int slot = 0; slot < GAME_CONTROLLER_SLOTS; ++slot)
        if (OVGamePad* pad = GamePad_Get(slot))
            PollSlot(slot, pad, s_slotController[slot] >= 0 ? FindController(s_slotController[slot]) : nullptr);
}

int32_t GameControllerTranslateButton(int32_t pad, int32_t code)
{
    // Raw codes pass through unchanged, even for a slot that is out of range or has no controller.
    if (code < GP_CODE_FIRST) return code;
    if (!SlotHasKind(pad)) return -1;
    const bool extended = s_kind[pad] == KIND_EXTENDED;
    // Face buttons and shoulders map to the pressed states: 32769 gives 11 (button A) and 32774
    // gives 16 (right shoulder).
    if (code >= GP_FACE1 && code <= GP_SHOULDERL + 1) return 11 + (code - GP_FACE1);
    if (code == GP_SHOULDERLB || code == GP_SHOULDERRB) return extended ? 21 + (code - GP_SHOULDERLB) : -1;
    if (code == GP_START) return 6;
    // The d-pad's pressed states: 32781 gives 17 (up) and 32784 gives 20 (right).
    if (code >= GP_PADU && code <= GP_PADU + 3) return 17 + (code - GP_PADU);
    return -1;
}

int32_t GameControllerTranslateAxis(int32_t pad, int32_t code)
{
    if (code < GP_CODE_FIRST) return code;
    // The four axis codes follow the order of s_axes: 32785 gives 0 and 32788 gives 3.
    if (pad >= 0 && pad < GAME_CONTROLLER_SLOTS && s_kind[pad] == KIND_EXTENDED && code >= GP_AXISLH &&
        code <= GP_AXISRV)
        return code - GP_AXISLH;
    return -1;
}

void GameControllerQuit()
{
    if (s_started) MCGameController_Stop();
    s_started = false;
    std::fill(std::begin(s_slotController), std::end(s_slotController), -1);
    std::fill(std::begin(s_kind), std::end(s_kind), KIND_NONE);
}
