#include "Files/Pending/Pending_GCRoots.h"

#include "Files/Function/Function_Data_Structures.h"
#include "Platform/Mutex.h"

namespace
{
GCDsContainerMarker g_DsContainerMarker = nullptr;
}

TKObjectBase* GCRoots_CameraScriptObject()
{
    return nullptr;
}

void GCRoots_SetDsContainerMarker(GCDsContainerMarker marker)
{
    g_DsContainerMarker = marker;
}

void GCRoots_MarkDsContainers(uint32_t* bitmap, int capacity)
{
    if (g_DsContainerMarker == nullptr) return;
    Mutex* dsMutex = DS_GetMutex();
    dsMutex->Lock();
    g_DsContainerMarker(bitmap, capacity);
    dsMutex->Unlock();
}

void GCRoots_ClearRuntimeReferences() {}
