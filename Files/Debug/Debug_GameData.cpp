/*
 * Builds two large replies for the debugger: a description of the game's structure and a copy of
 * the loaded debug file. The structure is a run of tagged chunks for code, objects, scripts,
 * names, rooms and time lines, written in a fixed order. Chunks refer to code by index and by the
 * address of its instructions, so their entries can be tied together. The name chunk also marks
 * global slots as sent, which later decides whether VM_DebugWriteGlobals repeats a name, so the
 * marks are reset just before it.
 */
#include "Files/Debug/Debug_GameData.h"

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/Code.h"
#include "Files/Code/CodeList.h"
#include "Files/Code/Event.h"
#include "Files/Debug/Debug_Encode.h"
#include "Files/Debug/Debug_Protocol.h"
#include "Files/Debug/Debug_State.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Room/RoomEntry.h"
#include "Files/Room/RoomTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Runner/DebugFile.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Runner/StringChunk.h"
#include "Files/Script/Script.h"
#include "Files/Support/Console.h"
#include "Files/TimeLine/TimeLine.h"
#include "Files/TimeLine/TimeLineTable.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/VariableNames.h"

namespace
{
// The tags have their first letter in the high byte, so written as a little-endian number this one
// shows up in the stream as _REV.
constexpr uint32_t kTagVersion = 0x5645525Fu;   // "VER_"
constexpr uint32_t kTagCode = 0x434F4445u;      // "CODE"
constexpr uint32_t kTagObjects = 0x4F424A5Fu;   // "OBJ_"
constexpr uint32_t kTagScripts = 0x53435254u;   // "SCRT"
constexpr uint32_t kTagNames = 0x46554E43u;     // "FUNC"
constexpr uint32_t kTagRooms = 0x43434F44u;     // "CCOD"
constexpr uint32_t kTagTimeLines = 0x544D4C4Eu; // "TMLN"
constexpr uint32_t kStructureVersion = 9;
constexpr uint32_t kPlatformCode = 1;
// Written where a code index would be when there is no code.
constexpr uint32_t kNone = 0xFFFFFFFFu;
// A local's id is this plus its position in its code's list, so the third local is 200002.
constexpr int kLocalIdBase = 200000;

// Code without instructions gives 0. The result is the start of the whole block and leaves
// m_entryOffset out; WriteScriptChunk adds that itself.
uint64_t CodeAddress(const CCode* code)
{
    if (code == nullptr || code->m_pVMInstructions == nullptr) return 0;
    return reinterpret_cast<uintptr_t>(code->m_pVMInstructions->m_pCode);
}

void WriteCodeChunk(IBuffer* buffer)
{
    Debug_WriteU32(buffer, kTagCode);
    // The list is walked once just to count, because the count goes ahead of the entries.
    int codes = 0;
    for (CCode* code = g_pFirstCode; code != nullptr; code = code->m_pNext)
        ++codes;
    Debug_WriteU32(buffer, static_cast<uint32_t>(codes));
    for (CCode* code = g_pFirstCode; code != nullptr; code = code->m_pNext)
    {
        Debug_WriteU32(buffer, static_cast<uint32_t>(code->m_index));
        Debug_WriteString(buffer, code->m_pName);
        // A non-zero offset means the code starts inside a block, so it is listed by index and
        // name with a length of 0 and no bytes.
        if (code->m_entryOffset != 0)
        {
            Debug_WriteU32(buffer, 0);
            continue;
        }
        const VMBuffer* words = code->m_pVMInstructions;
        const int length = words != nullptr && words->m_pCode != nullptr ? words->m_size : 0;
        Debug_WriteU32(buffer, static_cast<uint32_t>(length));
        if (length > 0) buffer->WriteData(words->m_pCode, 1, length);
        static const uint8_t kZeros[4] = {};
        // The padding is not part of the length written above: 10 bytes are followed by 2 zeros,
        // and the reader has to round 10 up to 12 to find the next entry.
        if (length % 4 != 0) buffer->WriteData(kZeros, 1, 4 - length % 4);
    }
    DebugConsole->Output("%d code buffers added (%d)\n", codes, buffer->m_Position);
}

void WriteObjectChunk(IBuffer* buffer)
{
    Debug_WriteU32(buffer, kTagObjects);
    // Made before the null test, so a missing object table still gives a chunk with a count of 0.
    CDebugCount count(buffer);
    if (g_ObjectHash == nullptr) return;
    g_ObjectHash->ForEach(
        [&](int32_t index, CObject* object)
        {
            if (object == nullptr) return;
            count.Add();
            Debug_WriteU32(buffer, static_cast<uint32_t>(index));
            Debug_WriteU32(buffer, object->m_flags);
            Debug_WriteU32(buffer, static_cast<uint32_t>(object->m_spriteIndex));
            Debug_WriteU32(buffer, static_cast<uint32_t>(object->m_maskIndex));
            Debug_WriteU32(buffer, static_cast<uint32_t>(object->m_depth));
            Debug_WriteU32(buffer, static_cast<uint32_t>(object->m_parentIndex));
            Debug_WriteString(buffer, object->GetName());
            for (int type = 0; type < OBJECT_EVENT_TYPES; ++type)
            {
                const SObjectEventSlots& slots = object->m_events[type];
                // Each event type gets a count, even if it is 0. The number of types is not sent,
                // so the reader must know OBJECT_EVENT_TYPES.
                CDebugCount defined(buffer);
                for (int sub = 0; sub < slots.m_count && slots.m_pEvents != nullptr; ++sub)
                {
                    CEvent* event = slots.m_pEvents[sub];
                    // Undefined slots are skipped, and m_pCode is read only past this point. With
                    // events in slots 0 and 3 the count is 2 and the numbers sent are 0 and 3.
                    if (!Event_IsDefined(event)) continue;
                    defined.Add();
                    Debug_WriteU32(buffer, static_cast<uint32_t>(sub));
                    Debug_WriteU32(buffer, static_cast<uint32_t>(event->m_pCode->m_index));
                    Debug_WriteU64(buffer, CodeAddress(event->m_pCode));
                    Debug_WriteString(buffer, event->m_pCode->m_pName);
                }
            }
        });
}

void WriteScriptChunk(IBuffer* buffer)
{
    Debug_WriteU32(buffer, kTagScripts);
    CDebugCount count(buffer);
    for (int i = 0; i < Script_GetCount(); ++i)
    {
        CScript* script = Script_Data(i);
        // Empty slots are left out and i itself is not sent, so an entry's place in the chunk need
        // not be its script index.
        if (script == nullptr) continue;
        count.Add();
        const CCode* code = script->GetCode();
        if (code == nullptr)
        {
            // No addresses follow in this case, only the name, so the reader has to test for this
            // value before it reads on.
            Debug_WriteU32(buffer, kNone);
        }
        else
        {
            Debug_WriteU32(buffer, static_cast<uint32_t>(code->m_index));
            Debug_WriteU64(buffer, CodeAddress(code));
            // The block comes first, then the script's own entry in it: a block at 0x5000 with
            // offset 0x40 gives 0x5000 and 0x5040.
            Debug_WriteU64(buffer, CodeAddress(code) + code->m_entryOffset);
        }
        Debug_WriteString(buffer, Script_GetName(i));
    }
}

void WriteNameChunk(IBuffer* buffer)
{
    Debug_WriteU32(buffer, kTagNames);
    Debug_WriteU32(buffer, static_cast<uint32_t>(g_BuiltinCount));
    for (int i = 0; i < g_BuiltinCount; ++i)
    {
        // Starts as null so that an index that yields no name still writes a string, which keeps
        // the number of strings equal to the count.
        const char* name = nullptr;
        Builtin_GetByIndex(i, &name, nullptr, nullptr, nullptr);
        Debug_WriteString(buffer, name);
    }
    // These names, like the string table at the end of the chunk, go out only for older data. With
    // the new format they are missing altogether, with no 0 in their place.
    if (!g_bNewFormatData)
    {
        Debug_WriteU32(buffer, static_cast<uint32_t>(Variable_BuiltIn_Count()));
        for (int i = 0; i < Variable_BuiltIn_Count(); ++i)
            Debug_WriteString(buffer, Variable_BuiltIn_GetName(i));
    }
    {
        CDebugCount count(buffer);
        for (int slot = 0; slot < Code_Variable_GlobalNameCount(); ++slot)
        {
            const char* name = Code_Variable_GetGlobalName(slot);
            // A slot without a name is passed over and stays unmarked, so VM_DebugWriteGlobals
            // still treats it as new.
            if (name == nullptr) continue;
            count.Add();
            Debug_WriteS32(buffer, slot);
            Debug_WriteString(buffer, name);
            // The answer is ignored, only the mark counts: from now on VM_DebugWriteGlobals sends
            // a 0 in place of this name.
            Debug_MarkGlobalSent(slot);
        }
    }
    {
        CDebugCount count(buffer);
        for (int slot = 0; slot < Code_Variable_InstanceNameCount(); ++slot)
        {
            const char* name = Code_Variable_InstanceNameAt(slot);
            if (name == nullptr) continue;
            count.Add();
            Debug_WriteS32(buffer, VARIABLE_ID_BASE + slot);
            Debug_WriteString(buffer, name);
        }
    }
    Debug_WriteU32(buffer, static_cast<uint32_t>(Code_Variable_LocalsCount()));
    // Locals are grouped by the name of their code, and each group is numbered from kLocalIdBase
    // again, so an id has a meaning only within its code.
    for (int code = 0; code < Code_Variable_LocalsCount(); ++code)
    {
        Debug_WriteString(buffer, Code_Variable_LocalsCodeName(code));
        const int locals = Code_Variable_LocalsNameCount(code);
        Debug_WriteU32(buffer, static_cast<uint32_t>(locals));
        for (int l = 0; l < locals; ++l)
        {
            Debug_WriteS32(buffer, kLocalIdBase + l);
            Debug_WriteString(buffer, Code_Variable_LocalName(code, l));
        }
    }
    if (!g_bNewFormatData)
    {
        Debug_WriteU64(buffer, reinterpret_cast<uintptr_t>(String_TableAddress()));
        Debug_WriteU32(buffer, g_StringCount);
        for (uint32_t i = 0; i < g_StringCount; ++i)
            Debug_WriteString(buffer, String_GetByIndex(i));
    }
}

// The name of instance creation code number n (counted across all rooms) from the debug file's INST table.
const char* InstanceCodeName(uint32_t n)
{
    if (g_DebugFile.instances == nullptr || n >= g_DebugFile.instanceCount) return nullptr;
    const uint8_t* end = g_DebugFile.image + g_DebugFile.size;
    // The table holds 4-byte offsets from the start of the image, so the entry for n 5 lies 20
    // bytes in. Entry and offset are both checked against the file's size before use.
    const uint8_t* entry = g_DebugFile.instances + 4 * static_cast<size_t>(n);
    if (entry + 4 > end) return nullptr;
    const uint32_t offset = GameImage_U32(entry);
    if (offset >= g_DebugFile.size) return nullptr;
    const char* text = reinterpret_cast<const char*>(g_DebugFile.image + offset);
    // The text must end inside the file.
    const size_t room = g_DebugFile.size - offset;
    // strnlen gives room when it finds no zero: with size 1000 and offset 990, ten bytes without a
    // zero give 10, and the answer is null.
    return strnlen(text, room) < room ? text : nullptr;
}

void WriteRoomChunk(IBuffer* buffer)
{
    Debug_WriteU32(buffer, kTagRooms);
    Debug_WriteU32(buffer, static_cast<uint32_t>(Room_Count()));
    // Runs on from room to room, as InstanceCodeName expects: if the first room writes two
    // entries, the first entry of the next one takes number 2.
    uint32_t instanceCodes = 0;
    for (int r = 0; r < Room_Count(); ++r)
    {
        CRoom* room = Room_Data(r);
        Debug_WriteString(buffer, Room_GetName(r));
        // A null room still gets a name, kNone and a count of 0, because the reader expects
        // Room_Count entries.
        CCode* creation = room != nullptr ? room->m_pCreationCode : nullptr;
        if (creation != nullptr)
        {
            Debug_WriteU32(buffer, static_cast<uint32_t>(creation->m_index));
            Debug_WriteU64(buffer, CodeAddress(creation));
        }
        else
        {
            Debug_WriteU32(buffer, kNone);
        }
        CDebugCount count(buffer);
        SRoomEntryList* list = room != nullptr ? room->m_pEntryInstances : nullptr;
        for (int i = 0; list != nullptr && i < list->count; ++i)
        {
            SRoomInstanceRecord record = RoomEntry_Read<SRoomInstanceRecord>(list->Records()[i]);
            CCode* code = Code_GetByIndex(record.creationCode);
            // A skipped record does not use up a name number; the counter moves only with an entry
            // that is written.
            if (record.objectIndex < 0 || code == nullptr) continue;
            count.Add();
            Debug_WriteU32(buffer, static_cast<uint32_t>(code->m_index));
            Debug_WriteU64(buffer, CodeAddress(code));
            Debug_WriteString(buffer, InstanceCodeName(instanceCodes++));
            Debug_WriteU32(buffer, static_cast<uint32_t>(record.objectIndex));
        }
    }
}

void WriteTimeLineChunk(IBuffer* buffer)
{
    Debug_WriteU32(buffer, kTagTimeLines);
    Debug_WriteU32(buffer, static_cast<uint32_t>(TimeLine_Number()));
    for (int t = 0; t < TimeLine_Number(); ++t)
    {
        Debug_WriteString(buffer, TimeLine_GetName(t));
        CTimeLine* line = TimeLine_Data(t);
        const int moments = line != nullptr ? line->GetCount() : 0;
        Debug_WriteU32(buffer, static_cast<uint32_t>(moments));
        for (int m = 0; m < moments; ++m)
        {
            const uintptr_t entry = line->GetEvent(m);
            const CCode* code = nullptr;
            // The entry is a tagged word. With the low bit set, the bits above it are a script
            // index, so 7 means script 3; otherwise it is a CEvent pointer, or 0 for none. This
            // relies on event addresses being even.
            if ((entry & 1) != 0)
            {
                CScript* script = Script_Data(static_cast<int>(entry >> 1));
                code = script != nullptr ? script->GetCode() : nullptr;
            }
            else if (entry != 0)
            {
                code = reinterpret_cast<CEvent*>(entry)->m_pCode;
            }
            Debug_WriteU32(buffer, static_cast<uint32_t>(line->GetTime(m)));
            // Unlike in the script chunk, an address follows even without code and is then 0, so
            // each moment takes 16 bytes.
            Debug_WriteU32(buffer, code != nullptr ? static_cast<uint32_t>(code->m_index) : kNone);
            Debug_WriteU64(buffer, CodeAddress(code));
        }
    }
}
} // namespace

void Debug_BuildGameStructure(IBuffer* buffer)
{
    Debug_BeginReply(buffer, DEBUG_CMD_GAME_STRUCTURE);
    Debug_WriteU32(buffer, kTagVersion);
    Debug_WriteU32(buffer, kStructureVersion);
    Debug_WriteU32(buffer, kPlatformCode);
    WriteCodeChunk(buffer);
    WriteObjectChunk(buffer);
    WriteScriptChunk(buffer);
    // Has to come before WriteNameChunk, which marks the names it sends; a reset after it would
    // drop those marks and the names would go out again with the values.
    Debug_ResetGlobalsSent(true);
    WriteNameChunk(buffer);
    WriteRoomChunk(buffer);
    WriteTimeLineChunk(buffer);
    Debug_EndReply(buffer);
}

void Debug_SendGameStructure(IDebugConnection* connection, IBuffer* buffer)
{
    Debug_BuildGameStructure(buffer);
    DebugConsole->Output("Debug_SendGameStructure: packet size %d\n", buffer->m_Position);
    Debug_SendReply(connection, buffer);
}

// Writes the magic and a zero word itself instead of calling Debug_BeginReply, and puts in no
// command number.
void Debug_BuildTKDebug(IBuffer* buffer)
{
    Debug_WriteU32(buffer, DEBUG_MAGIC);
    Debug_WriteU32(buffer, 0);
    // Without a debug file, a single zero word takes the place of the image.
    if (g_DebugFile.image != nullptr && g_DebugFile.size > 0)
        buffer->WriteData(g_DebugFile.image, 1, static_cast<int>(g_DebugFile.size));
    else
        Debug_WriteU32(buffer, 0);
    Debug_EndReply(buffer);
}

void Debug_SendTKDebug(IDebugConnection* connection, IBuffer* buffer)
{
    Debug_BuildTKDebug(buffer);
    DebugConsole->Output("Debug_SendTKDebug: packet size %d\n", buffer->m_Position);
    Debug_SendReply(connection, buffer);
}
