#pragma once
// The gesture settings' built-ins (new-format data only).

void InitGestureFunctions();
