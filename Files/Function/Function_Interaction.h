// The interaction family of built-ins: keyboard, mouse and io, the splash and show-picture settings, and the stubs
// kept for old games (joystick, gpio, on-screen keyboard, waits).
#pragma once

struct RValue;

// Registers the family in its fixed order (the dialog built-ins are registered in the middle of it).
void InitInteractionFunctions();

// keyboard_check for compiled game code.
bool F_KeyboardCheck_Direct(int key);

// mouse_check_button and its pressed and released forms for device 0..9: button 0 means none of 1-3, -1 any of
// them; the answer goes into result as a real.
void IO_MouseCheckButton(RValue& result, int button, int device);
void IO_MouseCheckButtonPressed(RValue& result, int button, int device);
void IO_MouseCheckButtonReleased(RValue& result, int button, int device);

// The splash settings the splash setters and show-picture built-ins store.
struct SSplashSettings
{
    char* caption;
    bool fullScreen, border, adapt, top, main, cursor, interrupt, stopKey, stopMouse;
    int width, height;
    int colour;
    double scale;
};
extern SSplashSettings g_SplashSettings;
