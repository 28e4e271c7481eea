// The gamepad built-ins: pads by slot number and the controller-mapping database.
#pragma once

// Registers the 21 gamepad_ names, fills the mapping database and starts the gamepad devices.
void InitGamepadFunctions();
