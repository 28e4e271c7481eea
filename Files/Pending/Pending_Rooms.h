#pragma once
// Placeholder for the rooms' default camera until cameras are built.
void Room_CreateDefaultCamera();
