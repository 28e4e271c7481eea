// Start-up of the video subsystem shared by windows, contexts and displays.
#pragma once

// Starts SDL's video and event subsystems (once; later calls only report success). Returns false with the reason
// logged to standard error when no video driver works.
bool MCVideo_Init();

// Shuts SDL down at the end of the program.
void MCVideo_Quit();
