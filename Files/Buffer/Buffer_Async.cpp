// Asynchronous buffer saves and loads: transfers queue in a pending list, alone or collected into a named group (the
// group name is the folder of its files), and become one record of the asynchronous request list. The record's files
// are written or read in the next asynchronous stage, which then delivers Other event 72 with "id", "status" and
// "error".
#include "Files/Buffer/Buffer_Async.h"
#include "Files/Code/Builtins.h"
#include "Files/Buffer/Buffer_Builtins.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"

#include "Files/Base/StringValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Support/Support_DS.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
constexpr int kAsyncSaveLoadEvent = 72;

// Each list owns its entries until Buffer_StartAsyncGroup takes them over. New entries go to the
// front, so files queued as a, b are handled as b, a.
SAsyncBufferEntry* s_PendingSaves = nullptr;
SAsyncBufferEntry* s_PendingLoads = nullptr;
// Non-null exactly while a group is open; QueueOrStart uses it to hold transfers back.
char* s_GroupName = nullptr;

// Kept option values; nothing else reads them.
struct SGroupOptions
{
    // Both texts are owned copies, null until first set, and released by ReplaceText or
    // Buffer_FreeAsyncState.
    char* subtitle = nullptr;
    char* slotTitle = nullptr;
    bool showDialog = false;
    int32_t savePadIndex = 0;
    int32_t saveSlotSize = 0;
    int32_t outOfSpaceMessage = 0;
    int32_t accountIndex = -1;
};
SGroupOptions s_Options;

void FreeEntries(SAsyncBufferEntry* entry)
{
    while (entry != nullptr)
    {
        // Read before the entry is released, as the link lives inside it.
        SAsyncBufferEntry* next = entry->next;
        TK_FREE(entry->name);
        TK_FREE(entry->data);
        TK_FREE(entry);
        entry = next;
    }
}

// The cleared memory leaves next and data null and the sizes 0; buffer -1 means no destination,
// which is how save entries stay. The name is a copy, so the argument text may go away.
SAsyncBufferEntry* NewEntry(const char* name)
{
    auto* entry = static_cast<SAsyncBufferEntry*>(TK_ALLOC_CLEAR(sizeof(SAsyncBufferEntry)));
    entry->buffer = -1;
    entry->name = String_Dup(name != nullptr ? name : "");
    return entry;
}

void ReplaceText(char** kept, const char* text)
{
    TK_FREE(*kept);
    *kept = String_Dup(text != nullptr ? text : "");
}

// The whole file of a name: the save area's when it is there, else the game folder's; null when neither has it.
void* ReadFromEitherPlace(const std::string& name, int32_t* length)
{
    // The save area comes first, so a saved file hides one of the same name in the game folder.
    if (LoadSave_SaveFileExists(name.c_str())) return LoadSave_ReadSaveFile(name.c_str(), length);
    return LoadSave_ReadBundleFile(name.c_str(), length);
}

// Writes the bytes captured when the save was queued. A failed file sets the status of the whole
// request to 0, but the remaining files are still written.
void SaveGroup(ASYNC_SAVE_LOAD_REQ_CONTEXT* request)
{
    for (SAsyncBufferEntry* entry = request->m_pEntries; entry != nullptr; entry = entry->next)
    {
        // The save area confines the path: the group is a folder below it.
        const std::string path = std::string(request->m_pGroupName) + "/" + entry->name;
        // An entry without data has size 0 and produces an empty file.
        const void* bytes = entry->data != nullptr ? static_cast<const void*>(entry->data) : "";
        if (!LoadSave_WriteSaveFile(path.c_str(), bytes, entry->size)) request->m_resultStatus = 0;
    }
}

void LoadGroup(ASYNC_SAVE_LOAD_REQ_CONTEXT* request)
{
    for (SAsyncBufferEntry* entry = request->m_pEntries; entry != nullptr; entry = entry->next)
    {
        int32_t length = 0;
        // Looks in the group's folder first and then for the bare name: a.dat in the group default
        // is tried as default/a.dat, then as a.dat. A file saved through a group is thus found by
        // the same group and name.
        void* data = ReadFromEitherPlace(std::string(request->m_pGroupName) + "/" + entry->name, &length);
        if (data == nullptr) data = ReadFromEitherPlace(entry->name, &length);
        // A buffer deleted since the call fails its entry.
        IBuffer* buffer = Buffer_Get(entry->buffer);
        if (data == nullptr || buffer == nullptr)
        {
            request->m_resultStatus = 0;
            TK_FREE(data);
            continue;
        }
        // Growth is on whatever the buffer's type, and neither side wraps. A negative entry size
        // takes the whole file.
        IBuffer::CopyMemory(buffer, static_cast<uint8_t*>(data), length, 0, entry->size, entry->offset, true, false,
                            false);
        TK_FREE(data);
    }
}

// The file work of a group, in the asynchronous stage.
void Buffer_AsyncPoll(HTTP_REQ_CONTEXT* record)
{
    // The file work must run once per record; the status set at the end makes later polls return
    // here.
    if (record->m_status == HTTP_STATE_DONE) return;
    // The cast holds because the constructor of this request type is what installs this function
    // as the poll.
    auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(record);
    if (request->m_save)
        SaveGroup(request);
    else
        LoadGroup(request);
    request->m_status = HTTP_STATE_DONE;
}

int Buffer_AsyncEventMap(HTTP_REQ_CONTEXT* record, void*, int32_t* mapId)
{
    auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(record);
    // Each map entry is a name, a number and a text; null fills the text place, as all three
    // values are numbers.
    const char* none = nullptr;
    *mapId = DS_MapCreateFromPairs(3, "id", static_cast<double>(request->m_id), none, "status",
                                   static_cast<double>(request->m_resultStatus), none, "error",
                                   static_cast<double>(request->m_error), none);
    return kAsyncSaveLoadEvent;
}

// Queues a transfer: at once without a group (as the group "default"), else at the group's end. The request id, or
// -1 inside a group.
double QueueOrStart(bool save)
{
    // The entry stays in its pending list until F_BUFFER_Async_Group_End starts the group.
    if (s_GroupName != nullptr) return -1;
    SAsyncBufferEntry* list = save ? s_PendingSaves : s_PendingLoads;
    return Buffer_StartAsyncGroup(save, list, "default");
}
} // namespace

// Takes ownership of the entries but copies the group name, so the caller may release its own text
// at once.
ASYNC_SAVE_LOAD_REQ_CONTEXT::ASYNC_SAVE_LOAD_REQ_CONTEXT(SAsyncBufferEntry* entries, const char* groupName, bool save)
    : HTTP_REQ_CONTEXT(nullptr, 0, Buffer_AsyncEventMap, nullptr, nullptr, false)
{
    m_pEntries = entries;
    m_pGroupName = String_Dup(groupName != nullptr ? groupName : "");
    m_save = save ? 1 : 0;
    m_pPoll = Buffer_AsyncPoll;
}

ASYNC_SAVE_LOAD_REQ_CONTEXT::~ASYNC_SAVE_LOAD_REQ_CONTEXT()
{
    FreeEntries(m_pEntries);
    m_pEntries = nullptr;
    TK_FREE(m_pGroupName);
    m_pGroupName = nullptr;
}

// Takes over the list and empties both pending lists, whether or not a request results. Returns
// the request id, or -1 when the group is refused.
int32_t Buffer_StartAsyncGroup(bool save, SAsyncBufferEntry* list, const char* groupName)
{
    // Entries of the other kind (queued after a mixing error) go with the group they could not join.
    SAsyncBufferEntry* other = save ? s_PendingLoads : s_PendingSaves;
    if (other != list) FreeEntries(other);
    // Cleared before the checks below, so that no pending pointer is left to entries that are
    // freed or handed to the request.
    s_PendingSaves = nullptr;
    s_PendingLoads = nullptr;
    if (!save)
    {
        int looked = 0;
        bool inBundle = false;
        for (SAsyncBufferEntry* entry = list; entry != nullptr && !inBundle; entry = entry->next)
        {
            DebugConsole->Output("LOAD: checking file %s\n", entry->name);
            ++looked;
            inBundle = LoadSave_BundleFileExists(entry->name);
        }
        DebugConsole->Output("LOAD: numFiles %d, numBundleFiles %d\n", looked, inBundle ? 1 : 0);
        if (inBundle && looked > 1)
        {
            // Freed before the error is raised, so nothing is left to release whether or not
            // VM_Error returns.
            FreeEntries(list);
            VM_Error("Do not mix buffer loads from bundle and savedata in one group.");
            return -1;
        }
    }
    auto* request = new ASYNC_SAVE_LOAD_REQ_CONTEXT(list, groupName, save);
    return request->m_id;
}

// Leaves the module as at the start: no pending transfers, no open group and default options. The
// pointers are nulled, so a second call finds nothing to free.
void Buffer_FreeAsyncState()
{
    FreeEntries(s_PendingSaves);
    FreeEntries(s_PendingLoads);
    s_PendingSaves = nullptr;
    s_PendingLoads = nullptr;
    TK_FREE(s_GroupName);
    s_GroupName = nullptr;
    TK_FREE(s_Options.subtitle);
    TK_FREE(s_Options.slotTitle);
    s_Options = SGroupOptions();
}

TK_BUILTIN(F_BUFFER_Save_Async)
{
    // The result stays -1 unless a request is started, which covers an invalid buffer and a save
    // queued inside a group.
    Buffer_SetReal(result, -1);
    IBuffer* buffer = Buffer_FromArg(args, 0);
    if (buffer == nullptr) return;
    if (s_PendingLoads != nullptr) VM_Error("mixing async save and loads in the same group");
    SAsyncBufferEntry* entry = NewEntry(TKGS(args, 1));
    int offset = TKGI32(args, 2);
    int size = TKGI32(args, 3);
    uint8_t* bytes = nullptr;
    int length = 0;
    // The bytes are copied now, so later writes to the buffer, or its deletion, do not change what
    // is saved. For an empty buffer this fails and leaves a null block of length 0, which is saved
    // as an empty file.
    if (buffer->CopyRangeOut(&bytes, &length, offset, size, false))
        entry->offset = std::min(std::max(offset, 0), buffer->m_Size - 1);
    entry->data = bytes;
    entry->size = length;
    entry->next = s_PendingSaves;
    s_PendingSaves = entry;
    Buffer_SetReal(result, QueueOrStart(true));
}

// Records where the bytes should go; the file is read in the later stage.
TK_BUILTIN(F_BUFFER_Load_Async)
{
    Buffer_SetReal(result, -1);
    const int id = TKGI32(args, 0);
    if (Buffer_FromArg(args, 0) == nullptr) return;
    if (s_PendingSaves != nullptr)
    {
        VM_Error("mixing async save and loads in the same group");
        return;
    }
    SAsyncBufferEntry* entry = NewEntry(TKGS(args, 1));
    // The id is kept, not the pointer, because the buffer may be deleted before the file is read;
    // LoadGroup looks it up again.
    entry->buffer = id;
    entry->offset = TKGI32(args, 2);
    entry->size = TKGI32(args, 3);
    entry->next = s_PendingLoads;
    s_PendingLoads = entry;
    Buffer_SetReal(result, QueueOrStart(false));
}

TK_BUILTIN(F_BUFFER_Async_Group_Begin)
{
    const char* name = TKGS(args, 0);
    if (s_GroupName != nullptr)
    {
        VM_Error("only one buffer group at a time");
        return;
    }
    // The name becomes one folder in the path of each file, so slashes that would add levels are
    // refused along with whitespace.
    if (name == nullptr || std::strpbrk(name, " \t\r\n\\/") != nullptr)
    {
        VM_Error("Group name should not contain whitespace or slash characters.");
        return;
    }
    s_GroupName = String_Dup(name);
}

// Starts the collected transfers as one request and closes the group, even when it was empty or
// refused.
TK_BUILTIN(F_BUFFER_Async_Group_End)
{
    Buffer_SetReal(result, -1);
    if (s_GroupName == nullptr)
    {
        VM_Error("no matching buffer_group_begin");
        return;
    }
    if (s_PendingLoads != nullptr)
        Buffer_SetReal(result, Buffer_StartAsyncGroup(false, s_PendingLoads, s_GroupName));
    else if (s_PendingSaves != nullptr)
        Buffer_SetReal(result, Buffer_StartAsyncGroup(true, s_PendingSaves, s_GroupName));
    else
        VM_Error("no content in group to save");
    // The account index lasts for one group; the other options keep their values for later groups.
    s_Options.accountIndex = -1;
    // The request holds its own copy of the name, so this one can go.
    TK_FREE(s_GroupName);
    s_GroupName = nullptr;
}

TK_BUILTIN(F_BUFFER_Async_Group_Option)
{
    // Stays 0 except for subtitle, slottitle and showdialog, which answer 1; the other known
    // options are handled but still answer 0.
    Buffer_SetReal(result, 0);
    const char* option = TKGS(args, 0);
    // strcmp needs a text, so a missing option is treated as an unknown one with an empty name.
    if (option == nullptr) option = "";
    if (std::strcmp(option, "subtitle") == 0)
    {
        ReplaceText(&s_Options.subtitle, TKGS(args, 1));
        Buffer_SetReal(result, 1);
    }
    else if (std::strcmp(option, "slottitle") == 0)
    {
        ReplaceText(&s_Options.slotTitle, TKGS(args, 1));
        Buffer_SetReal(result, 1);
    }
    else if (std::strcmp(option, "showdialog") == 0)
    {
        s_Options.showDialog = TKGB(args, 1);
        Buffer_SetReal(result, 1);
    }
    else if (std::strcmp(option, "temprloc") == 0)
    {
        // Only a folder inside the save area may become writable; anything else is ignored.
        const char* folder = TKGS(args, 1);
        if (folder != nullptr) LoadSave_WhitelistAddSaveFolder(folder);
    }
    else if (std::strcmp(option, "savepadindex") == 0)
        s_Options.savePadIndex = TKGI32(args, 1);
    else if (std::strcmp(option, "saveslotsize") == 0)
        s_Options.saveSlotSize = TKGI32(args, 1);
    else if (std::strcmp(option, "vita_outofspace_msg") == 0)
        s_Options.outOfSpaceMessage = TKGI32(args, 1);
    else if (std::strcmp(option, "accountindex") == 0)
        s_Options.accountIndex = TKGI32(args, 1);
    else
        DebugConsole->Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n", option);
}
