#pragma once
// Placeholder for reading the virtual keys from the options file until ini files can be read: no key is added.

struct IniFile;

void VirtualButtons_ReadOptions(IniFile* ini);

// Start-up and shutdown of the input layer and the platform built-in families: nothing is opened or registered yet.
void InitPushNotificationFunctions();
void InitTamrikFunctions();
