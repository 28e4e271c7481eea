// The debugger's encodings written into a real buffer and compared byte for byte: values of every kind, variable
// maps, instance variables, globals with their names sent once, the instance record, the call stack of nested script
// calls and the container views through the real writer.
#include "Files/Base/ArrayOps.h"
#include "Files/Base/DSDebugView.h"
#include "Files/Debug/Debug_DSViews.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/VMFrame.h"
#include "Files/Debug/Debug_Encode.h"
#include "Files/Debug/Debug_GameData.h"
#include "Files/Debug/Debug_State.h"
#include "Files/Function/Function_Data_Structures.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Instance/Instance.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Room/Layer.h"
#include "Files/Room/RoomTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/VariableNames.h"

#include "Code/ValueFixture.h"
#include "Debug/DebugBytes.h"
#include "Debug/DebugLinkFixture.h"
#include "support/ConsoleCapture.h"
#include "VM/VMProgram.h"
#include "support/BuiltinCall.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// One value goes into a fresh buffer, and Written cuts the result at the write position, so spare
// capacity does not reach the comparison. The buffer starts at 16 bytes and grows for longer
// values.
Bytes Encode(RValue& value)
{
    Buffer_Standard buffer(16, BUFFER_GROW, 1);
    VM_DebugWriteValue(&value, &buffer);
    return Written(buffer);
}

// A plain object whose variables live in its map.
TKObjectBase* MapObject()
{
    return TKObjectBase::Allocate(0, KIND_UNSET, false);
}
} // namespace

TEST(DebugEncode, ValueOfEveryKind)
{
    // A local's address gives the pointer and object cases a real 64-bit number. It is no object,
    // so the encoder has to write the address without following it.
    int marker = 0;
    const auto address = static_cast<int64_t>(reinterpret_cast<uintptr_t>(&marker));
    struct SCase
    {
        const char* name;
        RValue value;
        Bytes expected;
    };
    std::vector<SCase> cases;
    // The kind word opens each encoding, so fill adds just the payload; a fill that adds nothing
    // expects four bytes in all.
    auto add = [&](const char* name, RValue value, auto fill)
    {
        Bytes expected;
        Put<uint32_t>(expected, value.kind);
        fill(expected);
        cases.push_back({name, value, expected});
    };
    add("real", MakeReal(2.5), [](Bytes& b) { Put<double>(b, 2.5); });
    // A bool travels as an 8-byte double, not as a byte or an int.
    add("bool", MakeBool(true), [](Bytes& b) { Put<double>(b, 1.0); });
    add("int32", MakeInt32(-7), [](Bytes& b) { Put<int32_t>(b, -7); });
    add("int64", MakeInt64(1ll << 40), [](Bytes& b) { Put<int64_t>(b, 1ll << 40); });
    add("pointer", MakeKind(KIND_PTR, address), [&](Bytes& b) { Put<int64_t>(b, address); });
    add("object", MakeKind(KIND_OBJECT, address), [&](Bytes& b) { Put<int64_t>(b, address); });
    add("undefined", MakeKind(KIND_UNDEFINED), [](Bytes&) {});
    add("null", MakeKind(KIND_NULL), [](Bytes&) {});
    add("vec3", MakeKind(KIND_VEC3), [](Bytes&) {});
    add("unset", RValue(), [](Bytes&) {});
    // The payload 5 is there to be dropped: the expected bytes are the kind word alone, as for the
    // kinds just above that have nothing to send.
    add("iterator (above bool)", MakeKind(KIND_ITERATOR, 5), [](Bytes&) {});
    for (SCase& c : cases)
        EXPECT_EQ(Encode(c.value), c.expected) << c.name;

    // The length word counts the closing zero: "hey" gives 4, then 4 bytes, 12 with the kind word.
    RValue text = MakeString("hey");
    Bytes expected;
    Put<uint32_t>(expected, KIND_STRING);
    PutString(expected, "hey");
    EXPECT_EQ(Encode(text), expected);
    RValue_Release(&text);

    // An array is written as its handle.
    RValue array = MakeReal(0);
    const RValue element = MakeReal(1);
    Array_SetValue(&array, &element, 0);
    ASSERT_EQ(array.Kind(), KIND_ARRAY);
    expected.clear();
    Put<uint32_t>(expected, array.kind);
    Put<uint64_t>(expected, reinterpret_cast<uintptr_t>(array.pArray));
    EXPECT_EQ(Encode(array), expected);
    RValue_Release(&array);

    // The text "<null>" takes the place of the missing record, so a reader that sees KIND_STRING
    // still finds a length and a text behind it.
    RValue empty = MakeKind(KIND_STRING, 0); // a string value without a record
    expected.clear();
    Put<uint32_t>(expected, KIND_STRING);
    PutString(expected, "<null>");
    EXPECT_EQ(Encode(empty), expected);
}

TEST(DebugEncode, VariableMapsAndInstanceVariables)
{
    TKObjectBase* object = MapObject();
    *object->FindOrCreateVar(3) = MakeReal(1.5);
    object->FindOrCreateVar(9); // made but never given a value: unset
    *object->FindOrCreateVar(4) = MakeInt32(8);

    // Entries come in the map's own order; find it from the object.
    std::vector<int> order;
    object->ForEachVar([&](int id, RValue*) { order.push_back(id); });
    ASSERT_EQ(order.size(), 3u);

    Buffer_Standard all(16, BUFFER_GROW, 1);
    VM_DebugWriteVariableMap(&all, object, true);
    Bytes expected;
    Put<uint32_t>(expected, 3);
    for (int id : order)
    {
        Put<int32_t>(expected, id);
        RValue* cell = object->FindOwnVar(id);
        // The unset cell 9 is listed with its kind word and no payload, so it counts towards the 3
        // here; the instance-variable form below leaves it out.
        Put<uint32_t>(expected, cell->kind);
        if (id == 3) Put<double>(expected, 1.5);
        if (id == 4) Put<int32_t>(expected, 8);
    }
    EXPECT_EQ(Written(all), expected);

    Buffer_Standard set(16, BUFFER_GROW, 1);
    // The last argument is added to the ids, so slots 3 and 4 go out as 100003 and 100004.
    VM_DebugWriteInstanceVariables(&set, object, true, 100000);
    CByteReader r(Written(set));
    ASSERT_EQ(r.Get<uint32_t>(), 2u); // the unset cell is left out
    for (int i = 0; i < 2; ++i)
    {
        const int32_t id = r.Get<int32_t>();
        EXPECT_TRUE(id == 100003 || id == 100004) << id;
        r.Skip(id == 100003 ? 4 + 8 : 4 + 4);
    }
    EXPECT_TRUE(r.AtEnd());

    // The unary plus turns each lambda into a plain function pointer, which gives the list a
    // single element type. The cases are a switch set to false, a missing object, and the switch
    // for instance variables; all three leave a count of 0, four bytes, and not an empty buffer.
    for (auto write : {+[](IBuffer*b, TKObjectBase*o) { VM_DebugWriteVariableMap(b, o, false); },
                       +[](IBuffer*b, TKObjectBase*) { VM_DebugWriteVariableMap(b, nullptr, true); },
                       +[](IBuffer*b, TKObjectBase*o) { VM_DebugWriteInstanceVariables(b, o, false, 0); }})
    {
        Buffer_Standard none(16, BUFFER_GROW, 1);
        write(&none, object);
        EXPECT_EQ(Written(none), (Bytes{0, 0, 0, 0}));
    }
    TKObjectBase::Free(object);
}

// Members are what a for-in loop over the object finds: own members, then elements, then the prototype's members,
// each with the value read through the object (a prototype's member where the chain holds it).
TEST(DebugEncode, ObjectMembersOfAnArrayAndOfAnObjectWithAPrototype)
{
    TKObjectBase* prototype = JS_NewObjectWithPrototype(nullptr, "Object");
    JS_SetMemberReal(prototype, "shared", 5, JS_ATTR_ALL);
    TKObjectBase* object = JS_NewObjectWithPrototype(prototype, "Object");
    JS_SetMemberReal(object, "hp", 3, JS_ATTR_ALL);
    JS_SetMemberString(object, "tag", "boss", JS_ATTR_ALL);
    const RValue values[2] = {MakeReal(7), MakeReal(8)};
    TKObjectBase* array = JS_NewArrayFromValues(2, values);

    auto members = [](TKObjectBase* of)
    {
        Buffer_Standard buffer(16, BUFFER_GROW, 1);
        VM_DebugWriteObjectMembers(&buffer, of, true);
        return Written(buffer);
    };
    auto real = [](Bytes& b, const char* name, double value)
    {
        PutString(b, name);
        Put<uint32_t>(b, KIND_REAL);
        Put<double>(b, value);
    };
    Bytes expected;
    // Two own members and one inherited make 3; "shared" comes last because it is found on the
    // prototype.
    Put<uint32_t>(expected, 3);
    real(expected, "hp", 3);
    PutString(expected, "tag");
    Put<uint32_t>(expected, KIND_STRING);
    PutString(expected, "boss");
    real(expected, "shared", 5);
    EXPECT_EQ(members(object), expected);

    // An array lists its own members (its length and internal slots among them) before its elements, which end the
    // listing with their values.
    const Bytes listed = members(array);
    CByteReader r(listed);
    const uint32_t count = r.Get<uint32_t>();
    std::vector<std::string> names;
    // The last two entries are the elements. Writing the bound as i + 2 < count avoids count - 2,
    // which would wrap to a huge unsigned number if fewer than two entries came.
    for (uint32_t i = 0; i + 2 < count; ++i)
    {
        names.push_back(r.String());
        // The top four bits are masked off before the kind is compared. The skip then has to match
        // the payload: 8 bytes for a real or an object, none for the other slots met here, or the
        // following names would be read from the wrong place.
        const uint32_t kind = r.Get<uint32_t>() & 0x0FFFFFFFu;
        r.Skip(kind == KIND_REAL ? 8 : kind == KIND_OBJECT ? 8 : 0);
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "length"), names.end());
    expected.clear();
    real(expected, "0", 7);
    real(expected, "1", 8);
    // The reader now stands at the first element. Comparing everything from there to the end also
    // shows that nothing follows element 1.
    EXPECT_EQ(Bytes(listed.begin() + static_cast<long>(r.At()), listed.end()), expected);

    Buffer_Standard none(16, BUFFER_GROW, 1);
    VM_DebugWriteObjectMembers(&none, object, false);
    EXPECT_EQ(Written(none), (Bytes{0, 0, 0, 0}));
    for (TKObjectBase* made : {array, object, prototype})
        TKObjectBase::Free(made);
}

TEST(DebugEncode, GlobalNamesAreSentOnceInNewFormatData)
{
    Code_Variable_Init(4, 4);
    // Slot 0 gets a name, while slot 2 gets a value without one, which gives the two forms that
    // the snapshots compare.
    Code_Variable_Add("score", VARIABLE_KIND_GLOBAL, 0);
    Variable_CreateGlobalObject(4);
    *g_pGlobalObject->FindOrCreateVar(0) = MakeReal(10);
    *g_pGlobalObject->FindOrCreateVar(2) = MakeReal(20); // a slot without a name
    const bool savedFormat = g_bNewFormatData;
    g_bNewFormatData = true;
    // The marks are cleared so that the first snapshot finds no name sent yet, even if an earlier
    // test sent some.
    Debug_ResetGlobalsSent(true);

    auto snapshot = []
    {
        Buffer_Standard buffer(16, BUFFER_GROW, 1);
        VM_DebugWriteGlobals(&buffer, true);
        return Written(buffer);
    };
    // The name field is a string the first time and a bare 0 word after that. The two cannot be
    // confused: a string's length counts its closing zero, so even an empty name would give 1.
    auto expect = [](bool names)
    {
        Bytes b;
        Put<uint32_t>(b, 2);
        Put<int32_t>(b, 0);
        if (names)
            PutString(b, "score");
        else
            Put<uint32_t>(b, 0);
        Put<uint32_t>(b, KIND_REAL);
        Put<double>(b, 10);
        Put<int32_t>(b, 2);
        if (names)
            PutString(b, "<null>");
        else
            Put<uint32_t>(b, 0);
        Put<uint32_t>(b, KIND_REAL);
        Put<double>(b, 20);
        return b;
    };
    {
        CDebugConsoleCapture log;
        EXPECT_EQ(snapshot(), expect(true));
        EXPECT_EQ(log.Count("Sending global name: varind:0 name:score"), 1u);
    }
    EXPECT_EQ(snapshot(), expect(false));

    // The game structure carries the names of the globals: a global named there goes without its name afterwards,
    // one without a name there still sends its own once.
    Buffer_Standard structure(64, BUFFER_GROW, 1);
    // Slot 2 was sent with "<null>" in the first snapshot and is sent so again below. Building the
    // structure therefore starts the marks afresh and keeps a mark for the globals it names.
    Debug_BuildGameStructure(&structure);
    Bytes named;
    Put<uint32_t>(named, 2);
    Put<int32_t>(named, 0);
    Put<uint32_t>(named, 0);
    Put<uint32_t>(named, KIND_REAL);
    Put<double>(named, 10);
    Put<int32_t>(named, 2);
    PutString(named, "<null>");
    Put<uint32_t>(named, KIND_REAL);
    Put<double>(named, 20);
    EXPECT_EQ(snapshot(), named);

    // Older data carries no names at all; slots above 99999 always count as new.
    g_bNewFormatData = false;
    Bytes old = snapshot();
    // The name field is gone altogether, not just 0: a count and two entries of id, kind and
    // double make 4 + 2 * 16 = 36 bytes.
    EXPECT_EQ(old.size(), 4u + 2 * (4 + 4 + 8));
    EXPECT_TRUE(Debug_MarkGlobalSent(100000));
    EXPECT_TRUE(Debug_MarkGlobalSent(100000));

    g_bNewFormatData = savedFormat;
    Debug_ResetGlobalsSent(false);
    Variable_CreateGlobalObject(0);
}

TEST(DebugEncode, InstanceRecordWithoutSpriteOrBody)
{
    Instance_InitModule();
    const bool savedFormat = g_bNewFormatData;
    // In the older format the record has no layer item, so the variable count follows the time
    // line directly.
    g_bNewFormatData = false;
    auto* instance = new CInstance(12.0f, 34.0f, 100123, -1, false);
    instance->m_imageBlend = 0x00FF00;
    instance->SetAlarm(3, 7);
    *instance->FindOrCreateVar(5) = MakeReal(4);

    Buffer_Standard buffer(16, BUFFER_GROW, 1);
    VM_DebugWriteInstance(&buffer, instance);
    const Bytes bytes = Written(buffer);
    CByteReader r(bytes);
    EXPECT_EQ(r.Get<uint32_t>(), 100123u);
    r.Get<uint32_t>(); // object index
    EXPECT_EQ(r.Get<float>(), 12.0f);
    EXPECT_EQ(r.Get<float>(), 34.0f);
    r.Skip(9 * 4);
    EXPECT_EQ(r.Get<int32_t>(), -1); // sprite_index
    r.Skip(2 * 4);
    EXPECT_EQ(r.Get<uint32_t>(), 0x00FF00u);
    r.Skip(5 * 4);
    r.Skip(3 * 4);
    EXPECT_EQ(r.Get<uint32_t>(), 7u); // alarm[3]
    // Rest of the alarms, paths, flags, box, the zero sprite size, the zero physics block and the time line: the
    // record has a fixed length before its variables.
    r.Skip(8 * 4 + 36 + 20 + 16);
    // Eight alarms, nine path and start words, five flag words and the box end at byte 208. The 4
    // + 18 words from there are sprite size and physics, 0 because the instance has neither.
    for (int i = 0; i < 4 + 18; ++i)
        EXPECT_EQ(r.Get<uint32_t>(), 0u) << "sprite size or physics item " << i;
    r.Skip(20);
    // 316 is 208 + 22 * 4 + 20, the last part being the five time line words. The variable count
    // starts here, so a field added to or removed from the fixed part shows up in this check.
    EXPECT_EQ(r.At(), 316u);
    EXPECT_EQ(r.Get<uint32_t>(), 1u);
    EXPECT_EQ(r.Get<int32_t>(), 100005);
    r.Skip(4 + 8);
    EXPECT_TRUE(r.AtEnd());
    delete instance;
    g_bNewFormatData = savedFormat;
}

// Every field of the record in its place: each set to a value no other field holds, in two cases whose switches
// differ, and the layer of a new-format instance in the current room.
TEST(DebugEncode, InstanceRecordCarriesEachFieldInItsPlace)
{
    Instance_InitModule();
    Variable_BuiltIn_Init();
    const bool savedFormat = g_bNewFormatData;
    g_bNewFormatData = true;
    CRoom room;
    CRoom* savedRoom = g_CurrentRoom;
    // The layer is looked up in the current room, so the local room has to be installed before the
    // record is written, and replaced again before it goes out of scope.
    g_CurrentRoom = &room;
    CLayer* layer = Layer_Create(&room, 10, "lay");
    // Pass 0 sets visible and running, pass 1 sets persistent and loop, so a switch stuck at one
    // value, or visible written where persistent belongs, fails in at least one pass.
    for (int pattern = 0; pattern < 2; ++pattern)
    {
        SCOPED_TRACE(pattern);
        const float k = static_cast<float>(pattern);
        auto* i = new CInstance(1.5f + k, 2.5f, 100200 + pattern, -1, false);
        // The fractions used in this test are exact in binary, so the floats can be compared with
        // EXPECT_EQ and no tolerance.
        const float motion[] = {3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f, 9.5f, 10.5f, 11.5f};
        i->m_direction = motion[0] + k;
        i->m_friction = motion[1];
        i->m_gravity = motion[2];
        i->m_gravityDirection = motion[3];
        i->m_hspeed = motion[4];
        i->m_vspeed = motion[5];
        i->m_speed = motion[6];
        i->m_xprevious = motion[7];
        i->m_yprevious = motion[8];
        i->m_imageAlpha = 0.25f;
        i->m_imageAngle = 12.25f;
        i->m_imageBlend = 0x123456 + pattern;
        i->m_imageIndex = 2.75f;
        i->m_imageSpeed = 0.125f;
        i->m_imageXScale = 1.75f;
        i->m_imageYScale = -2.25f;
        for (int a = 0; a < 12; ++a)
            i->SetAlarm(a, 30 + a);
        i->m_pathIndex = 13;
        i->m_pathPosition = 0.375f;
        i->m_pathPositionPrevious = 0.3125f;
        i->m_pathEndAction = 2;
        i->m_pathScale = 1.125f;
        i->m_pathSpeed = 14.5f;
        i->m_pathOrientation = 15.5f;
        i->m_xstart = 16.5f;
        i->m_ystart = 17.5f;
        i->m_persistent = pattern == 1;
        i->m_depth = -18.5f;
        i->m_visible = pattern == 0;
        i->m_maskIndex = 19;
        i->m_solid = true;
        i->m_timelineIndex = 20;
        i->m_timelineRunning = pattern == 0;
        i->m_timelineSpeed = 21.5f;
        i->m_timelinePosition = 22.5f;
        i->m_timelineLoop = pattern == 1;
        i->m_layerId = layer->m_id;

        Buffer_Standard buffer(16, BUFFER_GROW, 1);
        VM_DebugWriteInstance(&buffer, i);
        const Bytes bytes = Written(buffer);
        CByteReader r(bytes);
        EXPECT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(100200 + pattern));
        EXPECT_EQ(r.Get<int32_t>(), i->m_objectIndex);
        EXPECT_EQ(r.Get<float>(), 1.5f + k);
        EXPECT_EQ(r.Get<float>(), 2.5f);
        EXPECT_EQ(r.Get<float>(), motion[0] + k);
        for (int m = 1; m < 9; ++m)
            EXPECT_EQ(r.Get<float>(), motion[m]) << m;
        EXPECT_EQ(r.Get<int32_t>(), -1); // sprite
        EXPECT_EQ(r.Get<float>(), 0.25f);
        EXPECT_EQ(r.Get<float>(), 12.25f);
        EXPECT_EQ(r.Get<uint32_t>(), 0x123456u + pattern);
        EXPECT_EQ(r.Get<float>(), 2.75f);
        // There is no sprite, so image_number is 0; the sprite test below expects 3 from a sprite
        // with three frames.
        EXPECT_EQ(r.Get<uint32_t>(), 0u); // image_number
        EXPECT_EQ(r.Get<float>(), 0.125f);
        EXPECT_EQ(r.Get<float>(), 1.75f);
        EXPECT_EQ(r.Get<float>(), -2.25f);
        for (int a = 0; a < 12; ++a)
            EXPECT_EQ(r.Get<uint32_t>(), 30u + a) << "alarm " << a;
        EXPECT_EQ(r.Get<uint32_t>(), 13u);
        EXPECT_EQ(r.Get<float>(), 0.375f);
        EXPECT_EQ(r.Get<float>(), 0.3125f);
        EXPECT_EQ(r.Get<uint32_t>(), 2u);
        EXPECT_EQ(r.Get<float>(), 1.125f);
        EXPECT_EQ(r.Get<float>(), 14.5f);
        EXPECT_EQ(r.Get<float>(), 15.5f);
        EXPECT_EQ(r.Get<float>(), 16.5f);
        EXPECT_EQ(r.Get<float>(), 17.5f);
        EXPECT_EQ(r.Get<uint32_t>(), pattern == 1 ? 1u : 0u); // persistent
        EXPECT_EQ(r.Get<float>(), -18.5f);
        EXPECT_EQ(r.Get<uint32_t>(), pattern == 0 ? 1u : 0u); // visible
        EXPECT_EQ(r.Get<int32_t>(), 19);
        EXPECT_EQ(r.Get<uint32_t>(), 1u); // solid
        // The box goes out as top, bottom, left, right, which is not the usual order of left, top,
        // right, bottom.
        EXPECT_EQ(r.Get<int32_t>(), i->m_bbox.top);
        EXPECT_EQ(r.Get<int32_t>(), i->m_bbox.bottom);
        EXPECT_EQ(r.Get<int32_t>(), i->m_bbox.left);
        EXPECT_EQ(r.Get<int32_t>(), i->m_bbox.right);
        r.Skip(4 * 4 + 18 * 4); // sprite size and the physics block, checked above
        EXPECT_EQ(r.Get<uint32_t>(), 20u);
        EXPECT_EQ(r.Get<uint32_t>(), pattern == 0 ? 1u : 0u); // running
        EXPECT_EQ(r.Get<float>(), 21.5f);
        EXPECT_EQ(r.Get<float>(), 22.5f);
        EXPECT_EQ(r.Get<uint32_t>(), pattern == 1 ? 1u : 0u); // loop
        // The layer id is sent as a float, after the time line and before the variables; the
        // older-format record above has no such item.
        EXPECT_EQ(r.Get<float>(), static_cast<float>(layer->m_id));
        EXPECT_EQ(r.Get<uint32_t>(), 0u); // no variables
        EXPECT_TRUE(r.AtEnd());
        delete i;
    }
    // An instance on no layer of the room sends -1.
    auto* loose = new CInstance(0, 0, 100210, -1, false);
    loose->m_layerId = layer->m_id + 1;
    Buffer_Standard buffer(16, BUFFER_GROW, 1);
    VM_DebugWriteInstance(&buffer, loose);
    const Bytes bytes = Written(buffer);
    // The last eight bytes are the layer item and the empty variable count, so the reader can
    // start there.
    CByteReader tail(bytes, bytes.size() - 8);
    EXPECT_EQ(tail.Get<float>(), -1.0f);
    delete loose;
    g_CurrentRoom = savedRoom;
    g_bNewFormatData = savedFormat;
}

// The sprite's size and origin come scaled by the instance's scales.
TEST(DebugEncode, InstanceRecordWithASprite)
{
    Instance_InitModule();
    Variable_BuiltIn_Init();
    const int sprite = Sprite_AddEmpty();
    CSprite* data = Sprite_Data(sprite);
    data->m_width = 16;
    data->m_height = 8;
    data->m_xOrigin = 4;
    data->m_yOrigin = 2;
    data->m_numFrames = 3;
    auto* instance = new CInstance(12.0f, 34.0f, 100124, -1, false);
    instance->SetSpriteIndex(sprite);
    instance->m_imageXScale = 2.0f;
    instance->m_imageYScale = 3.0f;

    Buffer_Standard buffer(16, BUFFER_GROW, 1);
    VM_DebugWriteInstance(&buffer, instance);
    const Bytes bytes = Written(buffer);
    // Thirteen words come before: id, object index, x, y and the nine motion floats, 52 bytes.
    CByteReader r(bytes, 52);
    EXPECT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(sprite));
    r.Skip(4 * 4);
    EXPECT_EQ(r.Get<uint32_t>(), 3u); // image_number
    Bytes expected;
    // 16 * 2 = 32 wide, 8 * 3 = 24 high, origin 4 * 2 = 8 and 2 * 3 = 6. The two scales differ
    // from 1 and from each other, so an unscaled size or swapped axes would show.
    for (float f : {32.0f, 24.0f, 8.0f, 6.0f})
        Put<float>(expected, f);
    ASSERT_GE(bytes.size(), 224u);
    EXPECT_EQ(Bytes(bytes.begin() + 208, bytes.begin() + 224), expected);
    delete instance;
    Sprite_Delete(sprite);
}

TEST(DebugEncode, GraphicsBlockCarriesTheDrawColourAndAlpha)
{
    const uint32_t savedColour = GR_Draw_GetColour() & 0xFFFFFFu;
    const float savedAlpha = GR_Draw_GetAlpha();
    GR_Draw_SetColour(0x0000FF);
    // 0.5 * 255 is 127.5 and is cut to 127, which is the 0x7F in the expected colour.
    GR_Draw_SetAlpha(0.5);
    Buffer_Standard buffer(16, BUFFER_GROW, 1);
    VM_DebugWriteGraphicsState(&buffer, true);
    VM_DebugWriteGraphicsState(&buffer, false);
    Bytes expected;
    // The leading word counts the items after it: 35 render states, the colour, the alpha and the
    // 2D word make 38.
    Put<uint32_t>(expected, 38);
    uint8_t states[35 * 4];
    // The states are read from the live graphics state, so the test checks their place in the
    // block and not fixed values. Their number is asserted because the 38 above depends on it.
    ASSERT_EQ(GR_D3D_WriteRenderStates(states), 35);
    expected.insert(expected.end(), states, states + sizeof states);
    Put<uint32_t>(expected, 0x7F0000FFu); // red with the alpha byte on top
    Put<uint32_t>(expected, 127);         // the alpha as a byte
    Put<uint32_t>(expected, 0);           // 2D
    Put<uint32_t>(expected, 0);           // the block left out
    EXPECT_EQ(Written(buffer), expected);
    GR_Draw_SetColour(savedColour);
    GR_Draw_SetAlpha(savedAlpha);
}

TEST(DebugEncode, ContainerViewsWriteThroughTheRealWriter)
{
    const int32_t list = DS_ListCreate();
    DS_ListAddReal(list, 1.0);
    DS_ListAddString(list, "b");
    Buffer_Standard buffer(16, BUFFER_GROW, 1);
    GetDSList(&buffer, list, -1);
    // An id with no list gives one word, 0xFFFFFFFF, so a missing list cannot be mistaken for an
    // empty one.
    GetDSList(&buffer, list + 1000, -1);
    Bytes expected;
    Put<uint32_t>(expected, 2);
    Put<uint32_t>(expected, 2);
    Put<uint32_t>(expected, KIND_REAL);
    Put<double>(expected, 1.0);
    Put<uint32_t>(expected, KIND_STRING);
    PutString(expected, "b");
    Put<uint32_t>(expected, 0xFFFFFFFFu);
    EXPECT_EQ(Written(buffer), expected);
    DS_ListDestroy(list);
}

namespace
{
Bytes g_CallStack;
TK_BUILTIN(CaptureCallStack)
{
    // The built-in runs while the script frames are alive, so CurrentFrame is the caller's frame.
    // The bytes are copied to g_CallStack because they are examined after the program has
    // returned.
    Buffer_Standard buffer(64, BUFFER_GROW, 1);
    VM_DebugWriteCallStack(&buffer, CurrentFrame, true);
    g_CallStack = Written(buffer);
    result = MakeReal(0);
}
} // namespace

TEST(DebugEncode, StackQueuePriorityMapAndGridViewsByteForByte)
{
    int registered = -1;
    // Registration is global to the test program, so the functions are set up just when no earlier
    // test has done it.
    if (!Builtin_FindByName("ds_stack_create", &registered)) InitDSFunctions();
    auto ds = [](const char* name, std::initializer_list<double> args) { return Test_CallBuiltin(name, args); };
    const double stack = ds("ds_stack_create", {});
    ds("ds_stack_push", {stack, 1});
    ds("ds_stack_push", {stack, 2});
    const double queue = ds("ds_queue_create", {});
    ds("ds_queue_enqueue", {queue, 6});
    const double priority = ds("ds_priority_create", {});
    ds("ds_priority_add", {priority, 8, 2.5});
    const double map = ds("ds_map_create", {});
    ds("ds_map_add", {map, 1, 5});
    const double grid = ds("ds_grid_create", {2, 1});
    ds("ds_grid_set", {grid, 0, 0, 3});
    ds("ds_grid_set", {grid, 1, 0, 4});

    auto real = [](Bytes& b, double value)
    {
        Put<uint32_t>(b, KIND_REAL);
        Put<double>(b, value);
    };
    // All five views share one buffer, so a view that writes a word too many or too few shifts the
    // ones after it.
    Buffer_Standard buffer(16, BUFFER_GROW, 1);
    GetDSStack(&buffer, static_cast<int>(stack), -1);
    GetDSQueue(&buffer, static_cast<int>(queue), -1);
    GetDSPriority(&buffer, static_cast<int>(priority), -1);
    GetDSMap(&buffer, static_cast<int>(map), -1);
    GetDSGrid(&buffer, static_cast<int>(grid), -1);
    Bytes expected;
    Put<uint32_t>(expected, 2); // stack: the top first
    Put<uint32_t>(expected, 2);
    real(expected, 2);
    real(expected, 1);
    Put<uint32_t>(expected, 1); // queue
    Put<uint32_t>(expected, 1);
    real(expected, 6);
    Put<uint32_t>(expected, 1); // priority: the value, then its priority
    Put<uint32_t>(expected, 1);
    real(expected, 8);
    // The priority is a bare double without a kind word, unlike the value in front of it.
    Put<double>(expected, 2.5);
    Put<uint32_t>(expected, 1); // map: key, then value
    Put<uint32_t>(expected, 1);
    real(expected, 1);
    real(expected, 5);
    Put<uint32_t>(expected, 2); // grid: width, height, columns, then cells column by column
    Put<uint32_t>(expected, 1);
    Put<uint32_t>(expected, 2);
    real(expected, 3);
    real(expected, 4);
    EXPECT_EQ(Written(buffer), expected);

    ds("ds_stack_destroy", {stack});
    ds("ds_queue_destroy", {queue});
    ds("ds_priority_destroy", {priority});
    ds("ds_map_destroy", {map});
    ds("ds_grid_destroy", {grid});
}

TEST(DebugEncode, CallStackOfNestedScriptCallsStopsAt100RecordsAFrame)
{
    int id = -1;
    // Another test below registers the same built-in, and either may run first, so the name is
    // looked up before it is registered.
    if (!Builtin_FindByName("debug_test_capture_stack", &id))
        Builtin_Register("debug_test_capture_stack", CaptureCallStack, 0, false);
    // Script 0 calls script 1 with the depth; script 1 recurses until the depth reaches 0, then captures.
    auto program = std::make_unique<CVMProgram>(R"(
.code outer
    push.d 120
    conv.d.v
    call 100001 1
    ret.v
.code inner args=1
    push.v argument.0
    push.d 0
    cmp.d.v le
    bf deeper
    call debug_test_capture_stack 0
    ret.v
deeper:
    push.v argument.0
    push.d 1
    sub.d.v
    call 100001 1
    ret.v
)");
    CVMProgram& p = *program;
    ASSERT_TRUE(p.Ok()) << p.Error();
    // Outer passes 120 and inner calls itself with one less until it gets 0, so inner is entered
    // for 120, 119 and so on down to 0: 121 script calls within one run.
    p.Run(0);
    ASSERT_FALSE(g_CallStack.empty());
    CByteReader r(g_CallStack);
    // The innermost script was called with argument 0.
    ASSERT_EQ(r.Get<uint32_t>(), 1u);
    EXPECT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(KIND_REAL));
    EXPECT_EQ(r.Get<double>(), 0.0);
    EXPECT_EQ(r.Get<uint32_t>(), 100u); // 121 calls in one run: the newest 100 records
    // A record names its code by address. The capture ran in inner with 0, called by inner with 1,
    // so the newest record has inner's code and the argument 1.
    const uint64_t inner = reinterpret_cast<uintptr_t>(p.Buffer(1).m_pCode);
    EXPECT_EQ(r.Get<uint64_t>(), inner); // the newest record: the caller was inner itself
    r.Get<uint32_t>();                   // its pc
    EXPECT_EQ(r.Get<uint32_t>(), 0u);    // self and other: none
    EXPECT_EQ(r.Get<uint32_t>(), 0u);
    EXPECT_EQ(r.Get<uint32_t>(), 1u); // the caller's own argument (1)
    EXPECT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(KIND_REAL));
    EXPECT_EQ(r.Get<double>(), 1.0);
    program.reset();
    ForgetProgramImage();

    Buffer_Standard off(16, BUFFER_GROW, 1);
    // A call stack that is switched off gives 0xFFFFFFFF and not a count of 0, so it differs from
    // a stack that is merely empty.
    VM_DebugWriteCallStack(&off, nullptr, false);
    EXPECT_EQ(Written(off), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
}

// With flag 32 the current state carries the record of the frame's self when it is an instance, and a 0 for any
// other self.
TEST(DebugEncode, CurrentStateCarriesTheRecordOfAnInstanceSelf)
{
    Instance_InitModule();
    const bool savedFormat = g_bNewFormatData;
    g_bNewFormatData = false;
    auto* instance = new CInstance(12.0f, 34.0f, 100125, -1, false);
    TKObjectBase* plain = TKObjectBase::Allocate(0, KIND_UNSET, false);
    SVMFrame* const savedFrame = CurrentFrame;
    for (TKObjectBase* self : {static_cast<TKObjectBase*>(instance), plain})
    {
        SCOPED_TRACE(self == plain ? "plain object" : "instance");
        SVMFrame frame{};
        frame.self = self;
        frame.other = self;
        frame.pc = 8;
        // The frame is local to the loop body, so CurrentFrame points at it just for the one write
        // and goes back before the checks. A failed assertion that leaves the test early then
        // cannot leave it dangling.
        CurrentFrame = &frame;
        Buffer_Standard state(16, BUFFER_GROW, 1);
        VM_DebugWriteCurrentState(&state, 32);
        CurrentFrame = savedFrame;
        const Bytes bytes = Written(state);
        CByteReader r(bytes);
        EXPECT_EQ(r.Get<uint64_t>(), 0u); // no code buffer
        EXPECT_EQ(r.Get<uint32_t>(), 8u);
        // Here self and other take four bytes each; the second half of the test shows them as
        // whole values.
        r.Skip(8);                        // self and other
        EXPECT_EQ(r.Get<uint32_t>(), 0u); // locals left out
        // The 1 says that a record follows. The expected bytes come from VM_DebugWriteInstance
        // itself, whose layout the tests above fix, so what matters here is that the record is
        // embedded unchanged.
        if (self == instance)
        {
            ASSERT_EQ(r.Get<uint32_t>(), 1u);
            Buffer_Standard record(16, BUFFER_GROW, 1);
            VM_DebugWriteInstance(&record, instance);
            const Bytes expected = Written(record);
            ASSERT_GE(bytes.size(), r.At() + expected.size());
            EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(r.At()),
                            bytes.begin() + static_cast<long>(r.At() + expected.size())),
                      expected);
            r.Skip(expected.size());
        }
        else
        {
            EXPECT_EQ(r.Get<uint32_t>(), 0u);
        }
        EXPECT_EQ(r.Get<uint32_t>(), 0xFFFFFFFFu); // call stack left out
    }
    // With the object model on, self and other go as values: an object, and undefined for none.
    const bool savedModel = g_GameHeader.ecmaScript;
    g_GameHeader.ecmaScript = true;
    SVMFrame frame{};
    // frame.other stays null, which is what makes the second value undefined.
    frame.self = plain;
    frame.pc = 12;
    CurrentFrame = &frame;
    Buffer_Standard state(16, BUFFER_GROW, 1);
    VM_DebugWriteCurrentState(&state, 0);
    CurrentFrame = savedFrame;
    Buffer_Standard values(16, BUFFER_GROW, 1);
    Debug_WriteU64(&values, 0);
    Debug_WriteU32(&values, 12);
    RValue selfValue = MakeKind(KIND_OBJECT);
    selfValue.pObj = plain;
    VM_DebugWriteValue(&selfValue, &values);
    RValue none = MakeKind(KIND_UNDEFINED);
    VM_DebugWriteValue(&none, &values);
    // Locals and the self record are switched off and give 0 each; the call stack, also off, gives
    // 0xFFFFFFFF.
    Debug_WriteU32(&values, 0);
    Debug_WriteU32(&values, 0);
    Debug_WriteU32(&values, 0xFFFFFFFFu);
    const Bytes expected = Written(values);
    const Bytes bytes = Written(state);
    // Just the leading bytes are compared; what the state carries behind the call stack is outside
    // this test.
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(expected.size())), expected);
    g_GameHeader.ecmaScript = savedModel;
    delete instance;
    g_bNewFormatData = savedFormat;
}

namespace
{
// RunInnerCode takes no arguments, so the code to run reaches it through this global, set before
// the run and cleared before the program is destroyed.
const SVMCode* g_pInnerCode = nullptr;
TK_BUILTIN(RunInnerCode)
{
    RValue inner;
    // VM_Execute starts a run inside the run that called the built-in, which gives the inner code
    // a frame of its own, unlike the script calls of the recursion test above, which share one
    // run.
    VM_Execute(g_pInnerCode, nullptr, nullptr, &inner, nullptr, 0, nullptr, nullptr);
    RValue_Release(&inner);
    result = MakeReal(0);
}
} // namespace

// A run started from inside another (a built-in running code) has a frame of its own: the call stack lists the
// frame that started it after the current frame's records, with its code, its arguments and its locals.
TEST(DebugEncode, CallStackListsTheFramesOfRunsThatStartedTheCurrentOne)
{
    int id = -1;
    if (!Builtin_FindByName("debug_test_capture_stack", &id))
        Builtin_Register("debug_test_capture_stack", CaptureCallStack, 0, false);
    if (!Builtin_FindByName("debug_test_run_inner", &id))
        Builtin_Register("debug_test_run_inner", RunInnerCode, 0, false);
    auto program = std::make_unique<CVMProgram>(R"(
.code outer
    call debug_test_run_inner 0
    ret.v
.code inner
    call debug_test_capture_stack 0
    ret.v
)");
    CVMProgram& p = *program;
    ASSERT_TRUE(p.Ok()) << p.Error();
    g_pInnerCode = &p.Code(1);
    // The recursion test fills the same global; clearing it makes the emptiness check below prove
    // that this run reached the capture.
    g_CallStack.clear();
    // The 7 goes to outer alone, so finding it in the record shows that the arguments belong to
    // the outer frame.
    RValue argument = MakeReal(7);
    RValue done = p.Run(0, 1, &argument);
    RValue_Release(&done);
    ASSERT_FALSE(g_CallStack.empty());
    CByteReader r(g_CallStack);
    EXPECT_EQ(r.Get<uint32_t>(), 0u); // the inner run's arguments: none
    ASSERT_EQ(r.Get<uint32_t>(), 1u); // one entry: the outer frame
    // The record carries outer's code, while the capture ran in inner, which appears through its
    // argument count in front but has no record of its own.
    EXPECT_EQ(r.Get<uint64_t>(), reinterpret_cast<uintptr_t>(p.Buffer(0).m_pCode));
    r.Get<uint32_t>();                // its pc
    EXPECT_EQ(r.Get<uint32_t>(), 0u); // self and other: none
    EXPECT_EQ(r.Get<uint32_t>(), 0u);
    ASSERT_EQ(r.Get<uint32_t>(), 1u); // its argument
    EXPECT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(KIND_REAL));
    EXPECT_EQ(r.Get<double>(), 7.0);
    g_pInnerCode = nullptr;
    program.reset();
    ForgetProgramImage();
}
