#include "Files/Pending/Pending_Rooms.h"

#include <cstring>

namespace
{
std::vector<int32_t>& Order()
{
    static std::vector<int32_t> order;
    return order;
}
double s_gameSpeed = 0.0;
} // namespace

bool Room_LoadChunk(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
void Room_ResetTable()
{
    Order().clear();
}

void Room_SetOrderFromHeader(const uint8_t* order)
{
    uint32_t count;
    std::memcpy(&count, order, 4);
    Order().resize(count);
    if (count > 0) std::memcpy(Order().data(), order + 4, 4 * static_cast<size_t>(count));
}

void Room_SetGameSpeed(double speed)
{
    s_gameSpeed = speed;
}
const std::vector<int32_t>& Pending_RoomOrder()
{
    return Order();
}
double Pending_RoomGameSpeed()
{
    return s_gameSpeed;
}

#include "Files/Instance/Instance.h"
#include "Files/Instance/InstanceList.h"

namespace
{
SInstanceList s_active, s_deactivated;
}

SInstanceList* Room_CurrentActiveList()
{
    return &s_active;
}
SInstanceList* Room_CurrentDeactivatedList()
{
    return &s_deactivated;
}
bool Room_Prepare()
{
    return true;
}
void Room_FreeAll()
{
    for (SInstanceList* list : {&s_active, &s_deactivated})
        while (list->m_pFirst != nullptr)
            list->Remove(list->m_pFirst);
}

void InitLayerFunctions() {}
bool Pending_Rooms_CurrentSize(int* width, int* height)
{
    *width = *height = 0;
    return false;
}

int Pending_Rooms_ViewCamera(int)
{
    return -1;
}

bool Pending_Rooms_ViewDrawsToScreen(int)
{
    return false;
}
int Room_Find(const char*)
{
    return -1;
}
