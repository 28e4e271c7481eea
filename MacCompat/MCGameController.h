// Game controllers in the manner of the GameController framework, over SDL's game controllers: a list of connected
// controllers, each with a player index, a pause handler (run when its START button goes down) and the extended
// gamepad profile. Element values are Mac-style: buttons and triggers 0..1, thumbstick y positive upwards.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct MCGamepadElement
{
    float value = 0;
    bool isPressed = false;
};

struct MCExtendedGamepad
{
    MCGamepadElement buttonA, buttonB, buttonX, buttonY;
    MCGamepadElement leftShoulder, rightShoulder, leftTrigger, rightTrigger;
    MCGamepadElement dpadUp, dpadDown, dpadLeft, dpadRight;
    float leftThumbstickX = 0, leftThumbstickY = 0, rightThumbstickX = 0, rightThumbstickY = 0;
};

class MCGameController;
using MCControllerPausedHandler = std::function<void(MCGameController*)>;

class MCGameController
{
public:
    explicit MCGameController(void* sdlController, int32_t identifier);
    ~MCGameController();
    MCGameController(const MCGameController&) = delete;
    MCGameController& operator=(const MCGameController&) = delete;

    // Stays the same for as long as the controller is connected; never reused by another controller.
    int32_t Identifier() const { return m_identifier; }
    int PlayerIndex() const { return m_playerIndex; }
    void SetPlayerIndex(int index) { m_playerIndex = index; }
    const MCControllerPausedHandler& ControllerPausedHandler() const { return m_pausedHandler; }
    void SetControllerPausedHandler(MCControllerPausedHandler handler) { m_pausedHandler = std::move(handler); }

    // Every SDL game controller offers the extended profile; the values are those of the last poll.
    const MCExtendedGamepad* ExtendedGamepad() const { return &m_extended; }
    // The device GUID as it is looked up in a mapping database: bytes 2 and 3 (SDL's name checksum) are zero.
    void LookupGUID(uint8_t out[16]) const;
    const char* Name() const;

    // Internal to the layer.
    void Refresh();
    void* Handle() const { return m_controller; }

private:
    void* m_controller;
    int32_t m_identifier;
    int m_playerIndex = -1;
    MCControllerPausedHandler m_pausedHandler;
    MCExtendedGamepad m_extended;
};

// Starts the game-controller service (reference counted with MCGameController_Stop); false when SDL refuses.
bool MCGameController_Start();
// Closes every controller and stops the service.
void MCGameController_Stop();
// Updates the devices: controllers that went away leave the list, new ones join its end, and every controller's
// values are read afresh. Pause handlers run from here.
void MCGameController_Poll();
// The connected controllers in the order they joined (as of the last poll).
const std::vector<MCGameController*>& MCGameController_Controllers();
