#include "Files/Pending/Pending_GCRoots.h"

TKObjectBase* GCRoots_CameraScriptObject()
{
    return nullptr;
}

void GCRoots_ClearRuntimeReferences() {}
