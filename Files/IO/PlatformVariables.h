// The platform's read-only built-in variables: os_type, os_device, os_version, os_browser, browser_width and
// browser_height.
#pragma once

// Registers them; the last step of registering the global built-in variables.
void Platform_AddBuiltinVariables();
