#include "Files/Pending/Pending_DataStructures.h"

#include "Files/Base/DSDebugView.h"
#include "Platform/Mutex.h"

namespace
{

class CNoContainers final : public IDSViewSource
{
public:
    constexpr CNoContainers() = default;
    bool List(int, SDSSequence*) override { return false; }
    bool Stack(int, SDSSequence*) override { return false; }
    bool Queue(int, SDSSequence*) override { return false; }
    bool Priority(int, SDSSequence*) override { return false; }
    bool Grid(int, SDSGridCells*) override { return false; }
    bool Map(int, int*) override { return false; }
    bool MapEntry(int, int, RValue**, RValue**) override { return false; }
};

CNoContainers g_NoContainers;

} // namespace

IDSViewSource* DS_ViewSource()
{
    return &g_NoContainers;
}

Mutex* DS_GetMutex()
{
    static Mutex* mutex = new Mutex(MUTEX_NAME_DS);
    return mutex;
}

RValue* DSGrid_Cells(CDS_Grid* /*grid*/)
{
    return nullptr;
}

int DSGrid_Width(CDS_Grid* /*grid*/)
{
    return 0;
}

int32_t CsvGrid_Create(int32_t, int32_t)
{
    return -1;
}

bool CsvGrid_SetText(int32_t, int32_t, int32_t, const char*)
{
    return false;
}

void CsvGrid_Destroy(int32_t) {}

void InitDSFunctions() {}
void DS_FreeAll() {}
void InitFileFunctions() {}
void InitBufferFunctions() {}
void InitVertexBufferFunctions() {}
void File_CloseAll() {}

void DS_SetGridChecks(bool) {}
