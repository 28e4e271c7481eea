// The room-definition setters the game uses (room_set_width, room_set_height): they change the room resource, which
// takes effect when the room is next started. They join the rest of the resource family when it is built.
#pragma once

void Resource_RegisterRoomSizeFunctions();
