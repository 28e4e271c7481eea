/*
 * Turns the runner's live state into a flat run of numbers and strings for the debugger. Small
 * typed writers feed a value writer, on which the variable, instance, call stack and game state
 * writers build. The stream has no field tags, so the order of writes is the format, and a list or
 * block switched off by flags still leaves a marker such as a zero count. Lists of unknown length
 * reserve their count through CDebugCount and patch it later. The table of sent global names lives
 * on between calls and decides whether a global goes out with its name.
 */
#include "Files/Debug/Debug_Encode.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/RValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/VMFrame.h"
#include "Files/Debug/Debug_State.h"
#include "Files/Debug/Profiler.h"
#include "Files/Support/Support_DS.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/DrawMode.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Instance/Instance.h"
#include "Files/Instance/InstanceList.h"
#include "Files/Javascript/JS_ForIn.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Room/Layer.h"
#include "Files/Room/RoomTable.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Console.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/VariableNames.h"

#include <cstring>
#include <vector>

namespace
{
// Bounds the sent table: a slot above this is not tracked, so one huge slot number cannot make the
// table grow to match it.
constexpr int kGlobalSlotLimit = 99999;
constexpr int kCallRecordsPerFrame = 100;
// 35 render state words plus the draw colour, the draw alpha and the 3D flag.
constexpr uint32_t kGraphicsWords = 38;
// Stands where the argument count would be when the call stack is left out, so that case differs
// from a count of 0.
constexpr uint32_t kNoFrame = 0xFFFFFFFFu;

// Which global slots the debugger knows by name; absent until the game structure has sent the names.
std::vector<bool>* g_pGlobalsSent = nullptr;

// Passes the number through the buffer's own scratch value, so each call overwrites what m_Scratch
// held. A double holds every 32-bit integer exactly, which lets the integer and float writers
// share this path.
void WriteTyped(IBuffer* buffer, int type, double number)
{
    RValue& scratch = buffer->m_Scratch;
    scratch.kind = KIND_REAL;
    scratch.flags = 0;
    scratch.val = number;
    buffer->Write(type, &scratch);
}

// Null and objects of other kinds give 0. The kind test has to come before the cast to CInstance.
uint32_t InstanceId(TKObjectBase* object)
{
    if (object == nullptr || object->m_objectKind != OBJECT_KIND_INSTANCE) return 0;
    return static_cast<uint32_t>(static_cast<CInstance*>(object)->m_id);
}

// A built-in instance variable read through its getter (0 when the name is unknown).
double BuiltinReal(CInstance* instance, const char* name)
{
    const int index = Variable_BuiltIn_Find(name);
    // The range is tested before the table is read, and a variable without a getter counts as
    // unknown too.
    if (index < 0 || index >= BuiltinVariableCount || BuiltinVariables[index].getter == nullptr) return 0.0;
    RValue out;
    out.kind = KIND_REAL;
    out.val = 0.0;
    BuiltinVariables[index].getter(instance, ARRAY_NO_INDEX, &out);
    // The number is copied out first, since out must not be read after its release.
    const double number = Debug_RealOf(&out);
    RValue_Release(&out);
    return number;
}

void WriteValueEntry(IBuffer* buffer, int32_t id, RValue* cell)
{
    Debug_WriteS32(buffer, id);
    VM_DebugWriteValue(cell, buffer);
}

// One call stack entry: code address, pc, self and other ids, the arguments and the locals.
void WriteCallEntry(IBuffer* buffer, const VMBuffer* code, int32_t pc, TKObjectBase* self, TKObjectBase* other,
                    int argc, RValue* args, TKObjectBase* locals)
{
    // Missing code gives address 0, which differs from the all-ones address
    // VM_DebugWriteCurrentState writes for no frame.
    Debug_WriteU64(buffer, code != nullptr ? reinterpret_cast<uintptr_t>(code->m_pCode) : 0);
    Debug_WriteU32(buffer, static_cast<uint32_t>(pc));
    Debug_WriteU32(buffer, InstanceId(self));
    Debug_WriteU32(buffer, InstanceId(other));
    // The count drops to 0 along with a missing array, so the reader does not expect values that
    // are not written.
    if (args == nullptr) argc = 0;
    Debug_WriteU32(buffer, static_cast<uint32_t>(argc));
    for (int i = 0; i < argc; ++i)
        VM_DebugWriteValue(&args[i], buffer);
    VM_DebugWriteVariableMap(buffer, locals, true);
}

// Positions in a frame are counted back from the end of its stack block: with stackSize 4096 and
// fromEnd 96 the record starts at offset 4000.
SVMCallRecord* RecordAt(SVMFrame* frame, int32_t fromEnd)
{
    return reinterpret_cast<SVMCallRecord*>(frame->stackBlock + frame->stackSize - fromEnd);
}

// A frame's call records, newest first, at most 100, stopping at the base record.
void WriteCallRecords(IBuffer* buffer, SVMFrame* frame, CDebugCount& count)
{
    int written = 0;
    // The chain is followed by position, not by pointer: callerRecordPos goes through RecordAt,
    // and a negative one ends the walk. A record without a buffer is the base and is not written.
    for (SVMCallRecord* record = frame->callRecord; record != nullptr && record->buffer != nullptr;
         record = record->callerRecordPos < 0 ? nullptr : RecordAt(frame, record->callerRecordPos))
    {
        // Tested before count.Add, so for a longer chain exactly 100 records are both counted and
        // written.
        if (written++ == kCallRecordsPerFrame) break;
        count.Add();
        // The arguments are found like a record, counted back from the end of the block. An
        // argsPos of 0 or less means there are none, and the null passed below makes
        // WriteCallEntry write an argument count of 0.
        auto* args = reinterpret_cast<RValue*>(frame->stackBlock + frame->stackSize - record->argsPos);
        WriteCallEntry(buffer, record->buffer, record->pc, record->self, record->other, record->argCount,
                       record->argsPos > 0 ? args : nullptr, record->locals);
    }
}
} // namespace

// m_at is taken before the placeholder is written, so it is the offset the patch has to go to. The
// object keeps the buffer pointer, so the buffer must outlive it.
CDebugCount::CDebugCount(IBuffer* buffer) : m_pBuffer(buffer), m_at(buffer->m_Position)
{
    Debug_WriteU32(buffer, 0);
}

// Patching at the end of the scope means an early return still leaves a correct count, 0 if
// nothing was added. Counts can nest, since the patch puts the write position back.
CDebugCount::~CDebugCount()
{
    Debug_PatchU32(m_pBuffer, m_at, m_count);
}

// Bools are read from val like reals. An int64 beyond 2 to the power 53 can lose its low digits in
// the conversion.
double Debug_RealOf(const RValue* value)
{
    switch (value->Kind())
    {
        case KIND_REAL:
        case KIND_BOOL:
            return value->val;
        case KIND_INT32:
            return value->v32;
        case KIND_INT64:
            return static_cast<double>(value->v64);
        default:
            return 0.0;
    }
}

void Debug_WriteU32(IBuffer* buffer, uint32_t number)
{
    WriteTyped(buffer, BUFFER_U32, number);
}

void Debug_WriteS32(IBuffer* buffer, int32_t number)
{
    WriteTyped(buffer, BUFFER_S32, number);
}

// Keeps the low 16 bits, so 0x12345 goes out as 0x2345.
void Debug_WriteU16(IBuffer* buffer, uint32_t number)
{
    WriteTyped(buffer, BUFFER_U16, number & 0xFFFFu);
}

void Debug_WriteF32(IBuffer* buffer, double number)
{
    WriteTyped(buffer, BUFFER_F32, number);
}

void Debug_WriteF64(IBuffer* buffer, double number)
{
    WriteTyped(buffer, BUFFER_F64, number);
}

// Has its own path because a double has only 53 significant bits, too few for a full 64-bit number
// such as the all-ones marker. The value travels as a signed int64 and keeps its bit pattern in
// the cast.
void Debug_WriteU64(IBuffer* buffer, uint64_t number)
{
    RValue& scratch = buffer->m_Scratch;
    scratch.kind = KIND_INT64;
    scratch.flags = 0;
    scratch.v64 = static_cast<int64_t>(number);
    buffer->Write(BUFFER_U64, &scratch);
}

// For the text abc it writes 4, then the three letters and the zero. Even an empty text has length
// 1, so a length of 0 is free to mean that no name follows, as VM_DebugWriteGlobals uses it.
void Debug_WriteString(IBuffer* buffer, const char* text)
{
    if (text == nullptr) text = "<null>";
    const size_t length = std::strlen(text) + 1;
    Debug_WriteU32(buffer, static_cast<uint32_t>(length));
    buffer->WriteData(text, 1, static_cast<int>(length));
}

void Debug_PatchU32(IBuffer* buffer, int32_t offset, uint32_t number)
{
    // The end is remembered because the write moves m_Position; if it were not put back, the next
    // write would land on the data after the patched word.
    const int32_t end = buffer->m_Position;
    buffer->m_Position = offset;
    Debug_WriteU32(buffer, number);
    buffer->m_Position = end;
}

void VM_DebugWriteValue(RValue* value, IBuffer* buffer)
{
    // The kind goes out whole, with its top four bits, but the payload is chosen without them. A
    // kind with no case below, such as undefined, is sent as the kind word alone, so the reader
    // must know which kinds carry data.
    Debug_WriteU32(buffer, value->kind);
    switch (value->kind & 0x0FFFFFFFu)
    {
        case KIND_REAL:
        case KIND_BOOL:
            Debug_WriteF64(buffer, value->val);
            break;
        case KIND_STRING:
            // A string value without a string object still gets a payload, as Debug_WriteString
            // turns the null into a text.
            Debug_WriteString(buffer, value->pString != nullptr ? value->pString->m_pText : nullptr);
            break;
        case KIND_ARRAY:
            // The debugger may ask for the array's rows by this handle until the next status.
            if (g_DebugRun.connected) Debug_NoteArraySent(value->pArray);
            Debug_WriteU64(buffer, static_cast<uint64_t>(value->v64));
            break;
        // These are sent as their raw 64 bits; for an object that is a handle, not its contents.
        case KIND_PTR:
        case KIND_OBJECT:
        case KIND_INT64:
            Debug_WriteU64(buffer, static_cast<uint64_t>(value->v64));
            break;
        case KIND_INT32:
            Debug_WriteS32(buffer, value->v32);
            break;
        default:
            break;
    }
}

namespace
{
// u32 n, then the entries that write(id, cell) wrote (it answers whether it wrote one) over every variable cell.
template <typename TWrite> void WriteVariables(IBuffer* buffer, TKObjectBase* object, bool include, TWrite write)
{
    // Made before the test, so a missing object or include off still writes a 0 and the reader
    // keeps its place. A callback that answers false must not have written anything, or bytes
    // would follow that the count does not cover.
    CDebugCount count(buffer);
    if (!include || object == nullptr) return;
    object->ForEachVar(
        [&](int id, RValue* cell)
        {
            if (write(id, cell)) count.Add();
        });
}
} // namespace

// Counts every cell, unset ones too, unlike VM_DebugWriteInstanceVariables.
void VM_DebugWriteVariableMap(IBuffer* buffer, TKObjectBase* object, bool include)
{
    WriteVariables(buffer, object, include,
                   [buffer](int id, RValue* cell)
                   {
                       WriteValueEntry(buffer, id, cell);
                       return true;
                   });
}

// An unset cell is dropped before its id is written, so the count can be lower than the number of
// cells. With idBase added, slot 3 goes out as idBase + 3.
void VM_DebugWriteInstanceVariables(IBuffer* buffer, TKObjectBase* object, bool include, int idBase)
{
    WriteVariables(buffer, object, include,
                   [buffer, idBase](int id, RValue* cell)
                   {
                       if (cell->Kind() == KIND_UNSET) return false;
                       WriteValueEntry(buffer, id + idBase, cell);
                       return true;
                   });
}

void VM_DebugWriteObjectMembers(IBuffer* buffer, TKObjectBase* object, bool include)
{
    // Every name the for-in iterator yields (every set member, internal names too, elements, then the prototype
    // levels), with the value the object's get hook gives; a member found only on a prototype has no own value, so
    // its value is read where it is found along the chain.
    CDebugCount count(buffer);
    if (!include || object == nullptr) return;
    SJSForInIterator iterator;
    JS_ForInStart(&iterator, object, 0, true, true);
    RValue name;
    name.kind = KIND_UNDEFINED;
    while (JS_ForInNext(&iterator, &name))
    {
        // The text is taken from name, so name is released only after both lookups and the string
        // write are done.
        const char* text = JS_StringText(&name);
        RValue value;
        JS_GetOwnProperty(object, &value, text);
        if (value.Kind() == KIND_UNSET) JS_GetProperty(object, &value, text);
        Debug_WriteString(buffer, text);
        VM_DebugWriteValue(&value, buffer);
        count.Add();
        RValue_Release(&name);
        // A released name is marked undefined, so neither the next step nor the release after the
        // loop acts on the old string.
        name.kind = KIND_UNDEFINED;
    }
    RValue_Release(&name);
    JS_ForInRelease(&iterator);
}

// Answering true for a slot that is not tracked makes the caller send its name each time, which
// costs bytes but does not leave a name out.
bool Debug_MarkGlobalSent(int slot)
{
    if (slot > kGlobalSlotLimit || slot < 0 || g_pGlobalsSent == nullptr) return true;
    std::vector<bool>& sent = *g_pGlobalsSent;
    // Grows 64 past what is asked for, to save a resize for each new slot: slot 10 in an empty
    // table gives 74 entries, all unsent.
    if (static_cast<size_t>(slot) >= sent.size()) sent.resize(static_cast<size_t>(slot) + 64, false);
    if (sent[static_cast<size_t>(slot)]) return false;
    sent[static_cast<size_t>(slot)] = true;
    return true;
}

// The old marks go in both cases. With create false the pointer is null, and Debug_MarkGlobalSent
// then treats every slot as new.
void Debug_ResetGlobalsSent(bool create)
{
    delete g_pGlobalsSent;
    g_pGlobalsSent = create ? new std::vector<bool>() : nullptr;
}

void VM_DebugWriteGlobals(IBuffer* buffer, bool include)
{
    WriteVariables(buffer, g_pGlobalObject, include,
                   [buffer](int slot, RValue* cell)
                   {
                       // Tested before the marking below, so an unset global's name is not used up
                       // before it has a value to go with it.
                       if (cell->Kind() == KIND_UNSET) return false;
                       Debug_WriteS32(buffer, slot);
                       // Without the new format the entry has no name field at all, not even the
                       // 0.
                       if (g_bNewFormatData)
                       {
                           // The call also marks the slot, so it must run just once for each
                           // global written. A 0 in place of the name tells the reader to use the
                           // one it already has.
                           if (Debug_MarkGlobalSent(slot))
                           {
                               const char* name = Code_Variable_GetGlobalName(slot);
                               DebugConsole->Output("Sending global name: varind:%d name:%s\n", slot,
                                                    name != nullptr ? name : "<null>");
                               Debug_WriteString(buffer, name);
                           }
                           else
                           {
                               Debug_WriteU32(buffer, 0);
                           }
                       }
                       VM_DebugWriteValue(cell, buffer);
                       return true;
                   });
}

// Fields are told apart by position alone, so adding, moving or dropping one shifts all that
// follow. Signed numbers sent as u32 keep their bit pattern: an index of -1 goes out as
// 4294967295.
void VM_DebugWriteInstance(IBuffer* buffer, CInstance* inst)
{
    Debug_WriteU32(buffer, static_cast<uint32_t>(inst->m_id));
    Debug_WriteU32(buffer, static_cast<uint32_t>(inst->m_objectIndex));
    for (float f :
         {inst->m_x, inst->m_y, inst->m_direction, inst->m_friction, inst->m_gravity, inst->m_gravityDirection,
          inst->m_hspeed, inst->m_vspeed, inst->m_speed, inst->m_xprevious, inst->m_yprevious})
        Debug_WriteF32(buffer, f);

    Debug_WriteU32(buffer, static_cast<uint32_t>(inst->m_spriteIndex));
    Debug_WriteF32(buffer, inst->m_imageAlpha);
    Debug_WriteF32(buffer, inst->m_imageAngle);
    Debug_WriteU32(buffer, static_cast<uint32_t>(inst->m_imageBlend));
    Debug_WriteF32(buffer, inst->m_imageIndex);
    Debug_WriteU32(buffer, static_cast<uint32_t>(inst->GetImageNumber()));
    Debug_WriteF32(buffer, inst->m_imageSpeed);
    Debug_WriteF32(buffer, inst->m_imageXScale);
    Debug_WriteF32(buffer, inst->m_imageYScale);

    for (int i = 0; i < 12; ++i)
        Debug_WriteU32(buffer, static_cast<uint32_t>(inst->GetAlarm(i)));

    Debug_WriteU32(buffer, static_cast<uint32_t>(inst->m_pathIndex));
    Debug_WriteF32(buffer, inst->m_pathPosition);
    Debug_WriteF32(buffer, inst->m_pathPositionPrevious);
    Debug_WriteU32(buffer, static_cast<uint32_t>(inst->m_pathEndAction));
    Debug_WriteF32(buffer, inst->m_pathScale);
    Debug_WriteF32(buffer, inst->m_pathSpeed);
    Debug_WriteF32(buffer, inst->m_pathOrientation);
    Debug_WriteF32(buffer, inst->m_xstart);
    Debug_WriteF32(buffer, inst->m_ystart);

    Debug_WriteU32(buffer, inst->m_persistent ? 1 : 0);
    Debug_WriteF32(buffer, inst->m_depth);
    Debug_WriteU32(buffer, inst->m_visible ? 1 : 0);
    Debug_WriteS32(buffer, inst->m_maskIndex);
    Debug_WriteU32(buffer, inst->m_solid ? 1 : 0);

    // A dirty box is recomputed first, or the four edges could be out of date; writing an instance
    // can therefore change its cached box.
    if (inst->m_bboxDirty) inst->ComputeBoundingBox(true);
    Debug_WriteS32(buffer, inst->m_bbox.top);
    Debug_WriteS32(buffer, inst->m_bbox.bottom);
    Debug_WriteS32(buffer, inst->m_bbox.left);
    Debug_WriteS32(buffer, inst->m_bbox.right);

    // The getters scale the sprite's size and origin by the instance's scales and answer 0 without a sprite.
    for (const char* name : {"sprite_width", "sprite_height", "sprite_xoffset", "sprite_yoffset"})
        Debug_WriteF32(buffer, BuiltinReal(inst, name));

    // Physics: flags are u32, the rest f32; all zero without a body.
    static constexpr struct
    {
        const char* name;
        bool word;
    } kPhysics[] = {
        {"phy_active", true},
        {"phy_fixed_rotation", true},
        {"phy_angular_velocity", false},
        {"phy_linear_velocity_x", false},
        {"phy_linear_velocity_y", false},
        {"phy_speed_x", false},
        {"phy_speed_y", false},
        {"phy_position_x", false},
        {"phy_position_y", false},
        {"phy_rotation", false},
        {"phy_bullet", true},
        {"phy_com_x", false},
        {"phy_com_y", false},
        {"phy_dynamic", true},
        {"phy_kinematic", true},
        {"phy_inertia", false},
        {"phy_mass", false},
        {"phy_sleeping", true},
    };
    // Without a body the getters are not called at all, yet all 18 fields are still written, as
    // zeros, to keep the layout.
    const bool body = inst->m_pPhysicsBody != nullptr;
    for (const auto& item : kPhysics)
    {
        const double number = body ? BuiltinReal(inst, item.name) : 0.0;
        if (item.word)
            Debug_WriteU32(buffer, number != 0.0 ? 1 : 0);
        else
            Debug_WriteF32(buffer, number);
    }

    Debug_WriteU32(buffer, static_cast<uint32_t>(inst->m_timelineIndex));
    Debug_WriteU32(buffer, inst->m_timelineRunning ? 1 : 0);
    Debug_WriteF32(buffer, inst->m_timelineSpeed);
    Debug_WriteF32(buffer, inst->m_timelinePosition);
    Debug_WriteU32(buffer, inst->m_timelineLoop ? 1 : 0);

    if (g_bNewFormatData)
    {
        // No current room, no layer with that id or a layer being destroyed gives -1. With older
        // data the field is missing altogether.
        CLayer* layer = g_CurrentRoom != nullptr ? Layer_FindById(g_CurrentRoom, inst->m_layerId) : nullptr;
        Debug_WriteF32(buffer, layer != nullptr && !layer->m_destroying ? static_cast<float>(layer->m_id) : -1.0f);
    }
    // WriteNameChunk adds the same VARIABLE_ID_BASE to the instance variable slots it lists, so
    // the ids written here can be looked up there.
    VM_DebugWriteInstanceVariables(buffer, inst, true, VARIABLE_ID_BASE);
}

// Six words with no count in front, told apart by their order alone.
void VM_DebugWriteDSCounts(IBuffer* buffer)
{
    Debug_WriteU32(buffer, static_cast<uint32_t>(DS_ListPool().count));
    Debug_WriteU32(buffer, static_cast<uint32_t>(DS_StackPool().count));
    Debug_WriteU32(buffer, static_cast<uint32_t>(DS_MapPool().count));
    Debug_WriteU32(buffer, static_cast<uint32_t>(DS_QueuePool().count));
    Debug_WriteU32(buffer, static_cast<uint32_t>(DS_PriorityPool().count));
    Debug_WriteU32(buffer, static_cast<uint32_t>(DS_GridPool().count));
}

void VM_DebugWriteInstanceList(IBuffer* buffer, bool include)
{
    CDebugCount count(buffer);
    // With include off or no active list the loop has nothing to walk and the count stays 0.
    SInstanceList* list = include ? Room_CurrentActiveList() : nullptr;
    for (CInstance* inst = list != nullptr ? list->m_pFirst : nullptr; inst != nullptr; inst = inst->m_pNext)
    {
        count.Add();
        Debug_WriteU32(buffer, static_cast<uint32_t>(inst->m_id));
        Debug_WriteU32(buffer, static_cast<uint32_t>(inst->m_objectIndex));
    }
}

void VM_DebugWriteCallStack(IBuffer* buffer, SVMFrame* frame, bool include)
{
    if (!include)
    {
        Debug_WriteU32(buffer, kNoFrame);
        return;
    }
    // The running code's own arguments go ahead of the entry count and are not part of it.
    const int argc = CurrentArgs != nullptr ? CurrentArgCount : 0;
    Debug_WriteU32(buffer, static_cast<uint32_t>(argc));
    for (int i = 0; i < argc; ++i)
        VM_DebugWriteValue(&CurrentArgs[i], buffer);
    CDebugCount count(buffer);
    for (SVMFrame* f = frame; f != nullptr; f = f->caller)
    {
        // The first frame gets no entry of its own, since VM_DebugWriteCurrentState has already
        // written its code, pc, self and other; its call records still follow. For frame A called
        // from B the order is A's records, B, then B's records.
        if (f != frame)
        {
            WriteCallEntry(buffer, f->buffer, f->pc, f->self, f->other, f->argc, f->args, f->locals);
            count.Add();
        }
        WriteCallRecords(buffer, f, count);
    }
}

void VM_DebugWriteGraphicsState(IBuffer* buffer, bool include)
{
    if (!include)
    {
        Debug_WriteU32(buffer, 0);
        return;
    }
    Debug_WriteU32(buffer, kGraphicsWords);
    // Room for exactly 35 words. GR_D3D_WriteRenderStates has to fill them all, because the 38
    // already written promises those and the three words after them.
    uint8_t states[35 * 4];
    const int count = GR_D3D_WriteRenderStates(states);
    buffer->WriteData(states, 4, count);
    Debug_WriteU32(buffer, GR_Draw_GetColour());
    Debug_WriteU32(buffer, GR_Draw_GetAlphaByte());
    Debug_WriteU32(buffer, GR_D3D_Get3DMode() ? 1 : 0);
}

void Debug_WriteGraphicsSummary(IBuffer* buffer, bool include)
{
    // Include off and no texture slots look the same to the reader: one 0 and nothing after it.
    // With 12 slots and two surfaces it writes 12, the application surface id, 2 and the two ids.
    const int slots = include ? GR_Texture_Count() : 0;
    if (slots <= 0)
    {
        Debug_WriteU32(buffer, 0);
        return;
    }
    Debug_WriteS32(buffer, slots);
    Debug_WriteS32(buffer, GR_AppSurface_GetId());
    const std::vector<int> surfaces = GR_Surface_Ids();
    Debug_WriteU32(buffer, static_cast<uint32_t>(surfaces.size()));
    for (int id : surfaces)
        Debug_WriteU32(buffer, static_cast<uint32_t>(id));
}

// The bytes go in as they are, with no length put in front here. Fetching them resets the
// profiler, so a second call does not repeat them.
void Debug_WriteProfilerData(IBuffer* buffer)
{
    std::vector<uint8_t> profile;
    g_Profiler.WriteToDebugger(profile);
    buffer->WriteData(profile.data(), 1, static_cast<int>(profile.size()));
}

// The frame's part comes first and only if there is a frame; the rest follows in either case. With
// flags 9 the globals and the instance list are written out, while locals, self, call stack and
// graphics shrink to their markers.
void VM_DebugWriteCurrentState(IBuffer* buffer, int flags)
{
    SVMFrame* frame = CurrentFrame;
    if (frame != nullptr)
    {
        // An address of 0 means a frame without code. The all-ones value in the else branch means
        // no frame, and then none of the frame's fields follow.
        Debug_WriteU64(buffer, frame->buffer != nullptr ? reinterpret_cast<uintptr_t>(frame->buffer->m_pCode) : 0);
        Debug_WriteU32(buffer, static_cast<uint32_t>(frame->pc));
        if (VM_ObjectModelOn())
        {
            // With the object model on, self and other go out as values, because InstanceId would
            // give 0 for anything but an instance. The temporary value takes no reference to the
            // object, so it is not released.
            for (TKObjectBase* object : {frame->self, frame->other})
            {
                RValue value;
                value.kind = object != nullptr ? KIND_OBJECT : KIND_UNDEFINED;
                value.pObj = object;
                VM_DebugWriteValue(&value, buffer);
            }
        }
        else
        {
            Debug_WriteU32(buffer, InstanceId(frame->self));
            Debug_WriteU32(buffer, InstanceId(frame->other));
        }
        VM_DebugWriteVariableMap(buffer, frame->locals, (flags & 16) != 0);
        TKObjectBase* self = frame->self;
        // The 1 or 0 tells the reader whether an instance record follows. A self that is not an
        // instance gives 0 even with its flag set.
        if ((flags & 32) != 0 && self != nullptr && self->m_objectKind == OBJECT_KIND_INSTANCE)
        {
            Debug_WriteU32(buffer, 1);
            VM_DebugWriteInstance(buffer, static_cast<CInstance*>(self));
        }
        else
        {
            Debug_WriteU32(buffer, 0);
        }
        VM_DebugWriteCallStack(buffer, frame, (flags & 64) != 0);
    }
    else
    {
        Debug_WriteU64(buffer, 0xFFFFFFFFFFFFFFFFull);
    }
    VM_DebugWriteGlobals(buffer, (flags & 8) != 0);
    Debug_WriteConsoleOutput(buffer);
    VM_DebugWriteDSCounts(buffer);
    VM_DebugWriteInstanceList(buffer, (flags & 1) != 0);
    VM_DebugWriteGraphicsState(buffer, (flags & 2) != 0);
    Debug_WriteTags(buffer, (flags & 4) != 0);
    Debug_WritePendingMessage(buffer);
    Debug_WriteProfilerData(buffer);
    // Shares its flag with the render states written further up, so both graphics parts come or go
    // together.
    Debug_WriteGraphicsSummary(buffer, (flags & 2) != 0);
}

// Has no frame part, so it starts with the globals, and only bits 0 and 3 of flags matter.
void VM_DebugWriteGameState(IBuffer* buffer, int flags)
{
    VM_DebugWriteGlobals(buffer, (flags & 8) != 0);
    VM_DebugWriteDSCounts(buffer);
    VM_DebugWriteInstanceList(buffer, (flags & 1) != 0);
}
