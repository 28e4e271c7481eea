#pragma once
// Start-up and shutdown of the input layer and the platform built-in families: nothing is opened or registered yet.
void InitPushNotificationFunctions();
void InitTamrikFunctions();
