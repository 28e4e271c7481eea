#include "Mac_Runner/TKGLViewFunctions.h"

#include "Files/IO/RawInput.h"
#include "Mac_Runner/Mac_RunnerAppDelegate.h"

// The injected keys only touch the raw state, so they work before the view exists too.
void Mac_FakeKeyDown(int key)
{
    if (g_pAppDelegate != nullptr)
        g_pAppDelegate->glView.fakeKeyDown(key);
    else
        IORaw_FakeKeyDown(key);
}

void Mac_FakeKeyUp(int key)
{
    if (g_pAppDelegate != nullptr)
        g_pAppDelegate->glView.fakeKeyUp(key);
    else
        IORaw_FakeKeyUp(key);
}

void Mac_SetWaitForVBlank(bool wait)
{
    if (g_pAppDelegate != nullptr) g_pAppDelegate->glView.setWaitForVBlank(wait);
}

MCWindow* Mac_GetWindow()
{
    return g_pAppDelegate != nullptr ? &g_pAppDelegate->window : nullptr;
}

MCOpenGLContext* Mac_GetGLContext()
{
    return g_pAppDelegate != nullptr ? g_pAppDelegate->glView.getContext() : nullptr;
}
