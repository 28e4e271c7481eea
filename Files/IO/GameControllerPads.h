// The runner's own gamepad road over the platform's game controllers: four slots of 23 buttons and 4 axes. A
// controller keeps its slot until it goes away; a new one takes the lowest free slot.
#pragma once

#include <cstdint>

// Game codes of the gamepad built-ins.
constexpr int32_t GP_CODE_FIRST = 32768;
constexpr int32_t GP_FACE1 = 32769;
constexpr int32_t GP_SHOULDERL = 32773;
constexpr int32_t GP_SHOULDERLB = 32775;
constexpr int32_t GP_SHOULDERRB = 32776;
constexpr int32_t GP_START = 32778;
constexpr int32_t GP_PADU = 32781;
constexpr int32_t GP_AXISLH = 32785;
constexpr int32_t GP_AXISRV = 32788;

constexpr int GAME_CONTROLLER_SLOTS = 4;
constexpr int GAME_CONTROLLER_BUTTONS = 23;
constexpr int GAME_CONTROLLER_AXES = 4;

// Creates the four pads (not connected) and starts the platform's controller service.
void GameControllerInit();
// One poll: every slot's pad follows its controller (values, connection, pause press).
void GameControllerUpdate();
int32_t GameControllerTranslateButton(int32_t pad, int32_t code);
int32_t GameControllerTranslateAxis(int32_t pad, int32_t code);
// Stops the platform's controller service and forgets the slots' controllers.
void GameControllerQuit();
