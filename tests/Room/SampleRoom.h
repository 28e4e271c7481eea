// A legacy room whose settings, backgrounds and views all differ from the defaults and from each other, and the
// check that a room holds them: the room read from the chunk and every copy made of it hold the same.
#pragma once
#include "gamedata/RoomWriter.h"

#include "Files/Room/Room_Class.h"

#include <gtest/gtest.h>

// Fills a room description for the data writer, then compares a loaded room with it. The expected
// values are written out again as literals instead of being read from the description, so a value
// changed in the builder must be changed in the check too. Only settings, backgrounds and views
// are compared; the name, creation code, instances and tiles are filled in here but left to other
// checks.
inline SGDRoom Test_SampleRoom()
{
    SGDRoom r;
    r.name = "rm_hangar";
    r.caption = "Hangar";
    r.width = 1024;
    r.height = 768;
    r.speed = 60;
    r.persistent = true;
    r.colour = 0x112233;
    r.showColour = false;
    r.viewsEnabled = true;
    r.clearBeforeViews = true;
    r.creationCode = 5;
    r.physics = true;
    // Whole numbers, because the check compares gravity with the integers 3 and -7. The 0.25 below
    // is exact in binary, so plain equality works for it.
    r.gravityX = 3.0f;
    r.gravityY = -7.0f;
    r.pixToMeters = 0.25f;
    SGDRoomBackground b;
    b.visible = true;
    b.foreground = true;
    b.index = 3;
    b.x = -5;
    b.y = 7;
    b.htiled = false;
    b.hspeed = 2;
    b.vspeed = -1;
    SGDRoomBackground d;
    d.visible = true;
    d.index = 6;
    d.x = 11;
    d.y = -13;
    d.vtiled = false;
    d.hspeed = -4;
    d.vspeed = 5;
    // Position in the list is the slot number: b lands in slot 1 and d in slot 3. The default
    // entries between them show that an unset slot does not shift its neighbours.
    r.backgrounds = {SGDRoomBackground(), b, SGDRoomBackground(), d};
    SGDRoomView v;
    v.visible = true;
    v.xview = 10;
    v.yview = 20;
    v.wview = 320;
    v.hview = 240;
    v.xport = 1;
    v.yport = 2;
    v.wport = 600;
    v.hport = 400;
    v.hborder = 64;
    v.vborder = 48;
    v.hspeed = 6;
    v.vspeed = 4;
    v.object = 12;
    // Left at the default visibility, which the check expects to be false, yet fully filled in: a
    // hidden view must keep its numbers. They all differ, so two swapped fields would fail.
    SGDRoomView w;
    w.xview = 5;
    w.yview = 6;
    w.wview = 70;
    w.hview = 80;
    w.xport = 9;
    w.yport = 10;
    w.wport = 110;
    w.hport = 120;
    w.hborder = 13;
    w.vborder = 14;
    w.hspeed = 15;
    w.vspeed = 16;
    w.object = 17;
    r.views = {v, SGDRoomView(), w};
    SGDRoomInstance a;
    a.x = 16;
    a.y = 32;
    a.objectIndex = 4;
    a.id = 100001;
    a.creationCode = 7;
    a.colour = 0x80FF0000u;
    a.angle = 45.0f;
    a.xscale = 2.0f;
    a.yscale = 3.0f;
    a.preCreateCode = 8;
    // Shares position, colour, angle and scale with a; the id, object and both code indices
    // differ, with -1 in place of 7 and 8.
    SGDRoomInstance c = a;
    c.id = 100002;
    c.objectIndex = 3;
    c.creationCode = -1;
    c.preCreateCode = -1;
    r.instances = {a, c};
    SGDRoomTile t;
    t.x = 8;
    t.y = 9;
    t.background = 2;
    t.width = 16;
    t.height = 16;
    t.depth = 1000;
    t.id = 10000001;
    t.left = 4;
    t.top = 5;
    t.xscale = 2.0f;
    t.yscale = 0.5f;
    t.colour = 0x40123456u;
    SGDRoomTile u = t;
    u.x = 24;
    u.id = 10000002;
    r.tiles = {t, u};
    return r;
}

inline void Test_ExpectBackground(const SRoomBackground* b, bool visible, bool foreground, int index, float x, float y,
                                  bool htiled, bool vtiled, float hspeed, float vspeed)
{
    EXPECT_EQ(b->visible, visible);
    EXPECT_EQ(b->foreground, foreground);
    EXPECT_EQ(b->index, index);
    EXPECT_EQ(b->x, x);
    EXPECT_EQ(b->y, y);
    EXPECT_EQ(b->htiled, htiled);
    EXPECT_EQ(b->vtiled, vtiled);
    EXPECT_EQ(b->hspeed, hspeed);
    EXPECT_EQ(b->vspeed, vspeed);
    // The sample never sets scale, blend or alpha, so these are fixed here instead of being
    // parameters.
    EXPECT_EQ(b->xscale, 1.0f);
    EXPECT_EQ(b->yscale, 1.0f);
    EXPECT_EQ(b->blend, 0xFFFFFF);
    EXPECT_EQ(b->alpha, 1.0f);
}

// Filled by position from brace lists, so the member order is part of every call: swapping two int
// members would compile and compare the wrong fields.
struct STestView
{
    bool visible;
    float xview, yview, wview, hview;
    int xport, yport, wport, hport, hborder, vborder, hspeed, vspeed, object;
};

inline void Test_ExpectView(const SRoomView* v, const STestView& e)
{
    EXPECT_EQ(v->visible, e.visible);
    EXPECT_EQ(v->xview, e.xview);
    EXPECT_EQ(v->yview, e.yview);
    EXPECT_EQ(v->wview, e.wview);
    EXPECT_EQ(v->hview, e.hview);
    EXPECT_EQ(v->xport, e.xport);
    EXPECT_EQ(v->yport, e.yport);
    EXPECT_EQ(v->wport, e.wport);
    EXPECT_EQ(v->hport, e.hport);
    EXPECT_EQ(v->angle, 0.0f);
    EXPECT_EQ(v->hborder, e.hborder);
    EXPECT_EQ(v->vborder, e.vborder);
    EXPECT_EQ(v->hspeed, e.hspeed);
    EXPECT_EQ(v->vspeed, e.vspeed);
    EXPECT_EQ(v->object, e.object);
    EXPECT_EQ(v->surface, -1);
    EXPECT_EQ(v->camera, -1);
}

// What Test_SampleRoom holds, field by field (read with a header of version 6 or later).
inline void Test_ExpectSampleRoomSettings(const CRoom* room)
{
    EXPECT_STREQ(room->m_pCaption, "Hangar");
    EXPECT_EQ(room->m_width, 1024);
    EXPECT_EQ(room->m_height, 768);
    EXPECT_EQ(room->m_speed, 60);
    EXPECT_TRUE(room->m_persistent);
    EXPECT_EQ(room->m_colour, 0x112233);
    EXPECT_FALSE(room->m_showColour);
    EXPECT_TRUE(room->m_enableViews);
    EXPECT_TRUE(room->m_clearBeforeViews);
    // Not set by the sample, but expected to be true.
    EXPECT_TRUE(room->m_clearWindow);
    EXPECT_TRUE(room->m_physicsWorld);
    EXPECT_NE(room->m_pPhysicsWorld, nullptr);
    EXPECT_EQ(room->m_physicsGravityX, 3);
    EXPECT_EQ(room->m_physicsGravityY, -7);
    EXPECT_EQ(room->m_physicsPixToMeters, 0.25f);
    // Slots 0 and 2 were written as defaults; 4 to 7 have no entry in the sample and must look the
    // same.
    for (int i : {0, 2, 4, 5, 6, 7})
        Test_ExpectBackground(room->m_pBackgrounds[i], false, false, -1, 0, 0, true, true, 0, 0);
    Test_ExpectBackground(room->m_pBackgrounds[1], true, true, 3, -5, 7, false, true, 2, -1);
    Test_ExpectBackground(room->m_pBackgrounds[3], true, false, 6, 11, -13, true, false, -4, 5);
    Test_ExpectView(room->m_pViews[0], {true, 10, 20, 320, 240, 1, 2, 600, 400, 64, 48, 6, 4, 12});
    Test_ExpectView(room->m_pViews[2], {false, 5, 6, 70, 80, 9, 10, 110, 120, 13, 14, 15, 16, 17});
    // Slot 1 was written as a default view and 3 to 7 were not written; all must show 640 by 480,
    // borders of 32 and no object.
    for (int i : {1, 3, 4, 5, 6, 7})
        Test_ExpectView(room->m_pViews[i], {false, 0, 0, 640, 480, 0, 0, 640, 480, 32, 32, -1, -1, -1});
}
