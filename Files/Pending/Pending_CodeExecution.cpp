#include "Files/Pending/Pending_CodeExecution.h"

#include "Files/Runner/CodeLink.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/GameImage.h"

SStackTraceFrame* StackTraceHead = nullptr;

int g_CurrentEventObject = -1;
int g_CurrentEventType = -1;
int g_CurrentEventSubType = -1;

const char* Event_GetName(int, int)
{
    return "<Unknown Event>";
}

int Script_Find(const char*)
{
    return -1;
}

CEvent::~CEvent()
{
    delete m_pCode;
}

bool CEvent::Load(const uint8_t* entry, const uint8_t* imageBase, size_t imageSize)
{
    const SGameImage image{const_cast<uint8_t*>(imageBase), imageSize};
    uint32_t action = 0;
    uint32_t codeIndex = 0;
    if (!GameImage_ContainsPtr(image, entry, 8)) return false;
    action = GameImage_U32(entry + 4);
    if (!GameImage_ReadU32(image, static_cast<uint64_t>(action) + 32, &codeIndex)) return false;
    if (g_GameFile.compiled == nullptr && !g_CodeChunk.present) return true;
    delete m_pCode;
    m_pCode = new CCode(static_cast<int32_t>(codeIndex), 0);
    m_pDefined = &g_CurrentEventType; // the process-wide event record
    return true;
}

void Event_FreeAll() {}
void PerformEventOn(CInstance*, CInstance*, int, int) {}

int g_PendingPerformEventAllCount = 0;
int g_PendingPerformEventAllType = -1;
int g_PendingPerformEventAllSubType = -1;

void PerformEventAll(int type, int subType)
{
    ++g_PendingPerformEventAllCount;
    g_PendingPerformEventAllType = type;
    g_PendingPerformEventAllSubType = subType;
}
