#pragma once
// Back ends of the splash built-ins (videos, images and texts shown between rooms). This platform shows none of them;
// each reports success so that game code carries on.
bool Splash_ShowVideo(const char* name, bool fullScreen, bool loop);
bool Splash_ShowImage(const char* name, bool fullScreen, int delay);
bool Splash_ShowText(const char* name, int delay);
