#include "Files/Pending/Pending_Rooms.h"

void Room_CreateDefaultCamera() {}
