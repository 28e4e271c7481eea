// The debugger protocol from packet in to reply out: framing and malformed requests, batches, instances, objects,
// arrays, data structures, buffers, watches, status with console text and tags, and breakpoint addresses.
#include "Files/Base/ArrayOps.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/ValueArray.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Debug/Debug_Encode.h"
#include "Files/Debug/Debug_Watch.h"
#include "Files/Support/Support_DS.h"
#include "Files/Instance/Instance.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Console.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/VariableNames.h"

#include "Code/ValueFixture.h"
#include "Debug/DebugLinkFixture.h"
#include "support/ConsoleCapture.h"
#include "support/BuiltinCall.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Gives twice its argument, so the programs that push 9 and call it must leave 18.
TK_BUILTIN(TestDouble)
{
    result = MakeReal(args[0].val * 2);
}
// Raises an error and still sets a result of 1, so a caller that goes on after the error finds a
// real there.
TK_BUILTIN(TestFail)
{
    VM_Error("test failure");
    result = MakeReal(1);
}

void RegisterTestBuiltins()
{
    // SetUp runs this before each test in the same process, so a name that is already registered
    // is left alone. The id is just the out parameter the lookup asks for.
    int id;
    if (!Builtin_FindByName("debug_test_double", &id)) Builtin_Register("debug_test_double", TestDouble, 1, false);
    if (!Builtin_FindByName("debug_test_fail", &id)) Builtin_Register("debug_test_fail", TestFail, 0, false);
}

// Code entries used as watch expressions, breakpoint conditions and a program with nested calls.
const std::string kProgram = std::string(kNestedCalls) + R"(
.code w_global
    push.v global.tally
    ret.v
.code w_builtin
    push.d 9
    conv.d.v
    call debug_test_double 1
    ret.v
.code w_half
    push.d 0.5
    ret.d
.code w_more
    push.d 0.51
    ret.d
.code w_fail
    call debug_test_fail 0
    ret.v
.code w_missing
    push.v global.nothere
    ret.v
.code w_self_x
    push.v self.x
    ret.v
.code w_tail_global
    push.v global.tally
.code w_tail_call
    push.d 9
    conv.d.v
    call debug_test_double 1
.code w_exprstring
    push.e 1
    conv.s.v
    ret.v
)";
// Indexes for m_program->Buffer and m_codes->Address. The first three stand for the entries
// kNestedCalls puts in front; the rest follow the order of the .code lines above. An entry added
// in the middle needs its enumerator at the same place, or the later names pick the wrong code.
enum
{
    MAIN,
    SUB,
    LEAF,
    W_GLOBAL,
    W_BUILTIN,
    W_HALF,
    W_MORE,
    W_FAIL,
    W_MISSING,
    W_SELF_X,
    W_TAIL_GLOBAL,
    W_TAIL_CALL,
    W_EXPRSTRING,
    // Must stay last, since SetUp passes it as the number of entries.
    CODE_COUNT
};

// Ties a name to the one place in the code that refers to it.
struct SPatch
{
    std::string name;
    // 0 where the tests read a global, 1 where they read self.x.
    uint32_t scope; // variables only
    // Byte offset of the referring instruction within the code. In w_builtin, push.d takes 12
    // bytes and conv.d.v 4, so the call sits at 16.
    uint32_t offset;
};

// An expression as the debugger sends it: text, code, variable and function patches, strings, end markers.
Bytes Expression(const VMBuffer& code, const std::vector<SPatch>& variables, const std::vector<SPatch>& functions,
                 const std::vector<uint32_t>& markers = {}, const std::vector<std::string>& strings = {})
{
    Bytes b;
    PutString(b, "expression");
    Put<uint32_t>(b, static_cast<uint32_t>(code.m_size));
    b.insert(b.end(), code.m_pCode, code.m_pCode + code.m_size);
    // Each section starts with its count even when it is empty. Without the zero, the next
    // section's first word would be taken for this count.
    Put<uint32_t>(b, static_cast<uint32_t>(variables.size()));
    for (const SPatch& v : variables)
    {
        PutString(b, v.name);
        // A single scope and offset follow the 1. A function entry has the same shape without the
        // scope.
        Put<uint32_t>(b, 1);
        Put<uint32_t>(b, v.scope);
        Put<uint32_t>(b, v.offset);
    }
    Put<uint32_t>(b, static_cast<uint32_t>(functions.size()));
    for (const SPatch& f : functions)
    {
        PutString(b, f.name);
        Put<uint32_t>(b, 1);
        Put<uint32_t>(b, f.offset);
    }
    // In the packet the strings come before the end markers, the reverse of the parameter order.
    Put<uint32_t>(b, static_cast<uint32_t>(strings.size()));
    for (const std::string& text : strings)
        PutString(b, text);
    Put<uint32_t>(b, static_cast<uint32_t>(markers.size()));
    for (uint32_t m : markers)
        Put<uint32_t>(b, m);
    return b;
}

// Gives each test freshly built code entries, an empty breakpoint table, a new global object and a
// link that collects replies.
class DebugProtocol : public testing::Test
{
protected:
    void SetUp() override
    {
        // The program's text calls these functions by name, so they are registered before it is
        // built.
        RegisterTestBuiltins();
        Variable_BuiltIn_Init();
        m_program = std::make_unique<CVMProgram>(kProgram);
        // A fatal failure here makes gtest skip the test body but still run TearDown, which then
        // resets an m_codes that was never set. That is harmless for a unique_ptr.
        ASSERT_TRUE(m_program->Ok()) << m_program->Error();
        m_codes = std::make_unique<CProgramCodes>(CODE_COUNT);
        VM_ClearBreakpoints();
        Variable_CreateGlobalObject(8);
    }
    void TearDown() override
    {
        // The breakpoint table holds addresses inside the code, so it is emptied before m_codes
        // and m_program give that code up.
        VM_UninstallBreakpoints();
        VM_ClearBreakpoints();
        Debug_FreeWatchInstance();
        m_codes.reset();
        m_program.reset();
        ForgetProgramImage();
    }

    // The reply's data after its 12-byte header, checked to carry the command and its own size.
    Bytes ReplyData(const Bytes& reply, uint32_t command)
    {
        // EXPECT is used because the ASSERT macros need a function that returns void. A wrong
        // header is therefore reported and the data still returned.
        CByteReader r(reply);
        EXPECT_EQ(r.Get<uint32_t>(), DEBUG_MAGIC);
        EXPECT_EQ(r.Get<uint32_t>(), reply.size());
        EXPECT_EQ(r.Get<uint32_t>(), command);
        // A reply shorter than the header gives no data, as begin() + 12 would lie past its end.
        return reply.size() >= 12 ? Bytes(reply.begin() + 12, reply.end()) : Bytes();
    }

    CFakeLink m_link;
    std::unique_ptr<CVMProgram> m_program;
    std::unique_ptr<CProgramCodes> m_codes;
};
} // namespace

TEST_F(DebugProtocol, PingUnknownAndMalformedPackets)
{
    Bytes expected;
    Put<uint32_t>(expected, DEBUG_MAGIC);
    // 12 bytes of header and the one data word below make 16.
    Put<uint32_t>(expected, 16);
    Put<uint32_t>(expected, 15);
    Put<uint32_t>(expected, 0xFFFFFFFFu);
    EXPECT_EQ(m_link.Ask(Request(15)), expected);

    CDebugConsoleCapture log;
    Bytes wrongMagic = Request(15);
    wrongMagic[0] ^= 1;
    Bytes tooShort = Request(15);
    // Bytes 8 onwards hold the packet's size: 12 claims too little, and 40 below claims more than
    // was sent.
    tooShort[8] = 12;
    Bytes pastEnd = Request(15);
    pastEnd[8] = 40;
    Bytes idsPastEnd;
    Put<uint32_t>(idsPastEnd, 1000000); // a count of instances far past the packet
    Put<uint32_t>(idsPastEnd, 1);
    // The first three fail on their header. The other four get past it and end as an unknown
    // command, among them 19, a command the batch test uses, because its count does not fit the
    // packet.
    for (const Bytes& packet :
         {wrongMagic, tooShort, pastEnd, Request(5), Request(7, idsPastEnd), Request(6), Request(19, idsPastEnd)})
        EXPECT_TRUE(m_link.Ask(packet).empty());
    EXPECT_EQ(log.Count("ProcessDebugPacket called with unknown command 5\n"), 1u);
    EXPECT_EQ(log.Count("ProcessDebugPacket called with unknown command 7\n"), 1u);
    EXPECT_EQ(log.Count("ProcessDebugPacket called with unknown command 6\n"), 1u);
    EXPECT_EQ(log.Count("ProcessDebugPacket called with unknown command 19\n"), 1u);
    // The packets whose header is wrong are dropped with a line each.
    EXPECT_EQ(log.Count("ProcessDebugPacket: malformed packet dropped\n"), 3u);
    // None of the dropped packets may have changed the stepping state.
    EXPECT_EQ(DebugStepMode, -1);
}

TEST_F(DebugProtocol, BatchOfInstancesAndPingInOneReply)
{
    Instance_InitModule();
    auto* instance = new CInstance(5, 6, 100777, -1, false);
    InstanceIdHash->Insert(100777, instance);
    Bytes args;
    // Two commands in one packet: 7 with a count of three ids, then 15, which has no arguments. Of
    // the ids, just 100777 is in the hash.
    Put<int32_t>(args, 2);
    Put<int32_t>(args, 7);
    Put<uint32_t>(args, 3);
    for (int32_t id : {100777, 100778, -4})
        Put<int32_t>(args, id);
    Put<int32_t>(args, 15);
    const Bytes reply = m_link.Ask(Request(19, args));
    // Both answers must come in a single packet.
    ASSERT_EQ(m_link.m_sent.size(), 1u);
    CByteReader r(ReplyData(reply, 19));
    EXPECT_EQ(r.Get<uint32_t>(), 2u);
    // Each part repeats its command number. For command 7, every id is followed by 1 and the
    // instance's record, or by 0 when no such instance exists.
    EXPECT_EQ(r.Get<uint32_t>(), 7u);
    EXPECT_EQ(r.Get<uint32_t>(), 3u);
    EXPECT_EQ(r.Get<uint32_t>(), 100777u);
    EXPECT_EQ(r.Get<uint32_t>(), 1u);
    EXPECT_EQ(r.Get<uint32_t>(), 100777u); // the record's own id
    // The record's length is measured by writing the same instance with the same writer, so the
    // test does not depend on the fields in it. The 4 taken off is the record's id, which was read
    // just above.
    Buffer_Standard record(16, BUFFER_GROW, 1);
    VM_DebugWriteInstance(&record, instance);
    r.Skip(static_cast<size_t>(record.m_Position) - 4);
    EXPECT_EQ(r.Get<uint32_t>(), 100778u);
    EXPECT_EQ(r.Get<uint32_t>(), 0u);
    EXPECT_EQ(r.Get<int32_t>(), -4);
    EXPECT_EQ(r.Get<uint32_t>(), 0u);
    EXPECT_EQ(r.Get<uint32_t>(), 15u);
    // Inside a batch the ping answers with the same word as it does alone.
    EXPECT_EQ(r.Get<uint32_t>(), 0xFFFFFFFFu);
    EXPECT_TRUE(r.AtEnd());
    // Out of the hash first, so that the table does not keep a pointer to a deleted instance.
    InstanceIdHash->Delete(100777);
    delete instance;
}

TEST_F(DebugProtocol, BufferBlocksClampToTheLastKilobyte)
{
    // 2500 bytes are two full blocks of 1024 and a last one of 452.
    const int id = Buffer_Create(2500, BUFFER_FIXED, 1);
    IBuffer* buffer = Buffer_Get(id);
    for (int i = 0; i < 2500; ++i)
        buffer->m_pData[i] = static_cast<uint8_t>(i);
    Bytes args;
    Put<int32_t>(args, 3);
    // Block 1 exists, block 9 lies past the end and is answered with the last block, and id + 50
    // names no buffer.
    for (auto [buf, block] : {std::pair<int, uint32_t>{id, 1}, {id, 9}, {id + 50, 0}})
    {
        Put<int32_t>(args, buf);
        Put<uint32_t>(args, block);
    }
    CByteReader r(ReplyData(m_link.Ask(Request(16, args)), 16));
    EXPECT_EQ(r.Get<uint32_t>(), 3u);
    // Block 1 starts at 1 * 1024 and is full. Block 9 is clamped to block 2, so it starts at 2048
    // and has 2500 - 2048 = 452 bytes.
    for (auto [offset, count] : {std::pair<uint32_t, uint32_t>{1024, 1024}, {2048, 452}})
    {
        EXPECT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(id));
        EXPECT_EQ(r.Get<uint32_t>(), 2500u);
        EXPECT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(BUFFER_FIXED));
        EXPECT_EQ(r.Get<uint32_t>(), 1u);
        EXPECT_EQ(r.Get<uint32_t>(), 0u);
        EXPECT_EQ(r.Get<uint32_t>(), offset);
        EXPECT_EQ(r.Get<uint32_t>(), count);
        // Byte i was filled with i mod 256, so the first byte of a block at a multiple of 1024 is
        // 0. The check reads one byte, which leaves count - 1 to skip.
        EXPECT_EQ(r.Get<uint8_t>(), static_cast<uint8_t>(offset));
        r.Skip(count - 1);
    }
    // A buffer that does not exist gets its id and one word of all ones, with no block after it.
    EXPECT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(id + 50));
    EXPECT_EQ(r.Get<uint32_t>(), 0xFFFFFFFFu);
    EXPECT_TRUE(r.AtEnd());
    Buffer_Free(id);
}

TEST_F(DebugProtocol, ArraysAreReadOnlyByHandlesSentSinceTheLastStatus)
{
    CConnected debugger;
    const int slot = Code_Variable_FindGlobal("tally");
    ASSERT_GE(slot, 0);
    RValue* cell = g_pGlobalObject->FindOrCreateVar(slot);
    for (int row = 0; row < 12; ++row)
    {
        const RValue element = MakeReal(row);
        // An index is row * 32000 + column, so this fills column 1 of each row. Setting column 1
        // gives the row a length of 2, with column 0 left unset.
        Array_SetValue(cell, &element, row * 32000 + 1);
    }
    // The handle is the array's own address, so the debugger's word for it must be checked before
    // anything is read through it.
    const uint64_t handle = reinterpret_cast<uintptr_t>(cell->pArray);

    Bytes ask;
    Put<uint32_t>(ask, 2);
    Put<uint64_t>(ask, handle);
    Put<int32_t>(ask, -5);
    // The address is readable memory but no array, so the answer must come from the record of what
    // was sent and not from looking at the memory.
    Put<uint64_t>(ask, reinterpret_cast<uintptr_t>(&ask)); // never sent
    Put<int32_t>(ask, 0);
    // Asks for both handles, reads the reply up to the given item and returns that item's total of
    // rows. Item 0 is the real array and item 1 the made-up handle; 0 rows means the handle was
    // refused.
    auto rowsSent = [&](uint64_t expectedHandle, size_t item)
    {
        CByteReader r(ReplyData(m_link.Ask(Request(12, ask)), 12));
        EXPECT_EQ(r.Get<uint32_t>(), 2u);
        uint32_t rows = 0;
        for (size_t i = 0; i <= item; ++i)
        {
            EXPECT_EQ(r.Get<uint64_t>(), i == 0 ? expectedHandle : reinterpret_cast<uintptr_t>(&ask));
            rows = r.Get<uint32_t>();
            EXPECT_EQ(r.Get<uint32_t>(), 0u); // a negative first row counts as 0
            const uint32_t sent = r.Get<uint32_t>();
            for (uint32_t k = 0; k < sent; ++k)
            {
                // A row is its length, then 12 bytes for column 0 (kind and value), then column 1,
                // which holds the row number.
                EXPECT_EQ(r.Get<uint32_t>(), 2u);
                r.Skip(12);
                EXPECT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(KIND_REAL));
                EXPECT_EQ(r.Get<double>(), static_cast<double>(k));
            }
            // The total says 12 rows, but one answer carries at most 10 of them.
            if (i == 0 && rows > 0)
            {
                EXPECT_EQ(sent, 10u);
            }
        }
        return rows;
    };
    EXPECT_EQ(rowsSent(handle, 0), 0u); // not sent yet

    Bytes globals;
    Put<int32_t>(globals, 8);
    m_link.Ask(Request(11, globals)); // the running game's state sends the global holding the array
    EXPECT_EQ(rowsSent(handle, 0), 12u);
    EXPECT_EQ(rowsSent(handle, 1), 0u);

    Bytes status;
    Put<uint32_t>(status, 1);
    Put<int32_t>(status, 0);
    m_link.Ask(Request(1, status));
    EXPECT_EQ(rowsSent(handle, 0), 0u); // an array handle from before the last status

    // A link that goes away gives up the arrays it was sent: their references go, and the next debugger cannot
    // read them by the old handles.
    const int refs = cell->pArray->m_Refs;
    // The count was taken after the status had let go of the earlier reference, so sending the
    // array again must add exactly one. That reference keeps the array alive while the debugger
    // may still ask for it.
    m_link.Ask(Request(11, globals));
    EXPECT_EQ(cell->pArray->m_Refs, refs + 1);
    Debug_SetConnected(false);
    EXPECT_EQ(cell->pArray->m_Refs, refs);
    Debug_SetConnected(true);
    EXPECT_EQ(rowsSent(handle, 0), 0u);
    // Drops the global's own hold on the array.
    RValue_Release(cell);
}

TEST_F(DebugProtocol, ObjectHandlesMustNameLiveObjects)
{
    TKObjectBase* object = JS_NewObjectWithPrototype(nullptr, "Object");
    JS_SetMemberReal(object, "hp", 3, JS_ATTR_ALL);
    Bytes args;
    Put<uint32_t>(args, 3);
    // A live object, a null handle, and the address of a local that is no object.
    for (uint64_t handle : {static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object)), uint64_t{0},
                            static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&args))})
        Put<uint64_t>(args, handle);
    CByteReader r(ReplyData(m_link.Ask(Request(8, args)), 8));
    EXPECT_EQ(r.Get<uint32_t>(), 3u);
    EXPECT_EQ(r.Get<uint64_t>(), reinterpret_cast<uintptr_t>(object));
    // 1 marks a live object, and its one member follows as name, kind and value. A refused handle
    // has just a 0 here.
    EXPECT_EQ(r.Get<uint32_t>(), 1u);
    EXPECT_EQ(r.Get<uint32_t>(), 1u);
    EXPECT_EQ(r.String(), "hp");
    EXPECT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(KIND_REAL));
    EXPECT_EQ(r.Get<double>(), 3.0);
    for (int i = 0; i < 2; ++i)
    {
        r.Get<uint64_t>();
        EXPECT_EQ(r.Get<uint32_t>(), 0u);
    }
    EXPECT_TRUE(r.AtEnd());
    TKObjectBase::Free(object);
}

TEST_F(DebugProtocol, DataStructuresOfEveryKindAndSettingAnElement)
{
    const int list = DS_ListCreate();
    DS_ListAddReal(list, 7);
    const int map = DS_MapCreate();
    const int grid = DS_GridCreate(2, 2);
    const int queue = DS_QueueCreate();
    const int stack = static_cast<int>(Test_CallBuiltin("ds_stack_create"));
    const int priority = static_cast<int>(Test_CallBuiltin("ds_priority_create"));
    Test_CallBuiltin("ds_stack_push", {static_cast<double>(stack), 4});
    Test_CallBuiltin("ds_priority_add", {static_cast<double>(priority), 8, 2});
    // One query and the size its view must report. All ones stands for a kind that does not exist
    // or an id that names no container, and nothing follows it.
    struct SCase
    {
        uint32_t kind;
        int id;
        uint32_t size; // the first word of the view
    };
    const SCase cases[] = {{0, list, 1},     {1, map, 0},  {2, stack, 1},       {3, queue, 0},
                           {4, priority, 1}, {5, grid, 2}, {6, 0, 0xFFFFFFFFu}, {0, list + 100, 0xFFFFFFFFu}};
    Bytes args;
    Put<uint32_t>(args, static_cast<uint32_t>(std::size(cases)));
    for (const SCase& c : cases)
    {
        Put<uint32_t>(args, c.kind);
        Put<int32_t>(args, c.id);
        // The start position. As with arrays, a negative one counts as 0, which is what the reply
        // repeats.
        Put<int32_t>(args, -1);
    }
    const Bytes data = ReplyData(m_link.Ask(Request(13, args)), 13);
    CByteReader r(data);
    EXPECT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(std::size(cases)));
    for (const SCase& c : cases)
    {
        EXPECT_EQ(r.Get<uint32_t>(), c.kind);
        EXPECT_EQ(r.Get<int32_t>(), c.id);
        EXPECT_EQ(r.Get<uint32_t>(), 0u);
        EXPECT_EQ(r.Get<uint32_t>(), c.size) << "kind " << c.kind;
        if (c.size == 0xFFFFFFFFu) continue;
        // A grid's view gives width, height and the number of columns sent, then its cells. 2 by 2
        // makes four cells of a 4-byte kind and an 8-byte real.
        if (c.kind == 5)
        {
            EXPECT_EQ(r.Get<uint32_t>(), 2u); // height
            EXPECT_EQ(r.Get<uint32_t>(), 2u); // both columns
            for (int cell = 0; cell < 4; ++cell)
                r.Skip(4 + 8);
            continue;
        }
        // The other kinds give the number of elements sent after their size. A priority queue's
        // element has 8 bytes more, for the priority itself.
        EXPECT_EQ(r.Get<uint32_t>(), c.size);
        for (uint32_t i = 0; i < c.size; ++i)
            r.Skip(4 + 8 + (c.kind == 4 ? 8 : 0));
    }
    EXPECT_TRUE(r.AtEnd());

    // Query 17: list element 0 becomes the text "x"; a position past the end changes nothing.
    for (auto [index, done] : {std::pair<int, uint32_t>{0, 1}, {5, 0}})
    {
        // The words are kind, id, index, second index and the kind of value: 1 for a text, 0 for a
        // real. The value comes last.
        Bytes set;
        for (int32_t word : {0, list, index, 0, 1})
            Put<int32_t>(set, word);
        PutString(set, "x");
        CByteReader answer(ReplyData(m_link.Ask(Request(17, set)), 17));
        // The list has one element, so index 0 is set and answers 1, while index 5 answers 0 and
        // must not make the list grow.
        EXPECT_EQ(answer.Get<uint32_t>(), done);
    }
    EXPECT_EQ(TextOf(*DS_ListGet(list, 0)), "x");

    // Each kind sets the element it names: a real into the top of the stack, the queue's head, the priority's entry,
    // the map's entry and the grid cell at column 1, row 0.
    const double d = 0;
    // The queue and the map were left empty for the views above. They need an element now, since
    // setting replaces one that exists.
    Test_CallBuiltin("ds_queue_enqueue", {static_cast<double>(queue), 1});
    Test_CallBuiltin("ds_map_add", {static_cast<double>(map), 5, 1});
    // The y is used by the grid alone; the other kinds are addressed by index.
    const struct
    {
        uint32_t kind;
        int id, index, y;
        double value;
    } sets[] = {{2, stack, 0, 0, 9.5},
                {3, queue, 0, 0, 6.25},
                {4, priority, 0, 0, 3.75},
                {1, map, 0, 0, 1.5},
                {5, grid, 1, 0, 2.25}};
    for (const auto& c : sets)
    {
        SCOPED_TRACE(c.kind);
        Bytes set;
        for (int32_t word : {static_cast<int32_t>(c.kind), c.id, c.index, c.y, 0})
            Put<int32_t>(set, word);
        Put<double>(set, c.value);
        CByteReader answer(ReplyData(m_link.Ask(Request(17, set)), 17));
        EXPECT_EQ(answer.Get<uint32_t>(), 1u);
    }
    // Read back through the builtins that scripts use. Adding the int id to a double keeps the
    // braced list free of a narrowing conversion.
    EXPECT_EQ(Test_CallBuiltin("ds_stack_top", {d + stack}), 9.5);
    EXPECT_EQ(Test_CallBuiltin("ds_queue_head", {d + queue}), 6.25);
    // The entry was added as value 8 with priority 2. Setting it replaces the value.
    EXPECT_EQ(Test_CallBuiltin("ds_priority_find_max", {d + priority}), 3.75);
    EXPECT_EQ(Test_CallBuiltin("ds_map_find_value", {d + map, 5}), 1.5);
    EXPECT_EQ(Test_CallBuiltin("ds_grid_get", {d + grid, 1, 0}), 2.25);
    // The mirrored cell is still 0, which shows that column and row were not swapped.
    EXPECT_EQ(Test_CallBuiltin("ds_grid_get", {d + grid, 0, 1}), 0);
    // A kind that names no container sets nothing.
    Bytes unknown;
    for (int32_t word : {6, 0, 0, 0, 0})
        Put<int32_t>(unknown, word);
    Put<double>(unknown, 1.0);
    CByteReader answer(ReplyData(m_link.Ask(Request(17, unknown)), 17));
    EXPECT_EQ(answer.Get<uint32_t>(), 0u);
    DS_ListDestroy(list);
}

TEST_F(DebugProtocol, WatchesOfAGlobalABuiltinCallAndAnUndefinedVariable)
{
    const int slot = Code_Variable_FindGlobal("tally");
    *g_pGlobalObject->FindOrCreateVar(slot) = MakeReal(42);
    // The patched words get the runner's ids whatever the debugger left in them.
    uint32_t* variableWord = reinterpret_cast<uint32_t*>(m_program->Buffer(W_GLOBAL).m_pCode + 4);
    // The second word of push.v holds the variable's id. Its low 28 bits are cleared before the
    // code is copied into the packet, so watch 1 can find 42 only if the id is looked up again by
    // name.
    const uint32_t linkedVariable = *variableWord;
    *variableWord &= 0xF0000000u;

    Bytes args;
    // Must equal the number of watch calls below.
    Put<uint32_t>(args, 8);
    auto watch = [&](uint32_t id, const Bytes& expression)
    {
        Put<uint32_t>(args, id);
        args.insert(args.end(), expression.begin(), expression.end());
    };
    watch(1, Expression(m_program->Buffer(W_GLOBAL), {{"tally", 0, 0}}, {}));
    // The call starts at byte 16 and doubles the 9 pushed before it, giving 18.
    watch(2, Expression(m_program->Buffer(W_BUILTIN), {}, {{"debug_test_double", 0, 16}}));
    watch(3, Expression(m_program->Buffer(W_MISSING), {{"nothere", 0, 0}}, {}));
    // The code is 12 bytes long, so offset 12 is the first one outside it.
    watch(4, Expression(m_program->Buffer(W_GLOBAL), {{"tally", 0, 12}}, {})); // patch past the code
    watch(5, Expression(m_program->Buffer(W_GLOBAL), {}, {}, {2}));            // end marker inside the first word
    watch(6, Expression(m_program->Buffer(W_BUILTIN), {}, {{"debug_test_double", 0, 4096}})); // call past the code
    watch(7, Expression(m_program->Buffer(W_BUILTIN), {}, {{"debug_test_no_such_function", 0, 16}}));
    watch(8, Expression(m_program->Buffer(W_GLOBAL), {}, {}, {4096})); // end marker past the code
    // Kept to show that an error raised while evaluating a watch does not ask the running game for
    // a room change.
    const int32_t roomChange = RoomChangeCode;
    CByteReader r(ReplyData(m_link.Ask(Request(10, args)), 10));
    EXPECT_EQ(r.Get<uint32_t>(), 8u);
    EXPECT_EQ(r.Get<uint32_t>(), 1u);
    EXPECT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(KIND_REAL));
    EXPECT_EQ(r.Get<double>(), 42.0);
    EXPECT_EQ(r.Get<uint32_t>(), 2u);
    EXPECT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(KIND_REAL));
    EXPECT_EQ(r.Get<double>(), 18.0);
    // Each failure is answered under its own id with a text. A refused expression must still be
    // read to its end, or the ids after it would not line up.
    for (uint32_t id : {3u, 4u, 5u, 6u, 7u, 8u})
    {
        EXPECT_EQ(r.Get<uint32_t>(), id);
        EXPECT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(KIND_STRING));
        EXPECT_EQ(r.String(), "Unable to evaluate") << "watch " << id;
    }
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(*variableWord & 0xF0000000u, linkedVariable & 0xF0000000u);
    // The flags used while evaluating must be back to false, or the game's own errors would be
    // handled as a watch's.
    EXPECT_FALSE(g_bErrorsSuppressed);
    EXPECT_FALSE(g_bErrorAbort);
    EXPECT_EQ(RoomChangeCode, roomChange);
    EXPECT_EQ(g_pGlobalObject->FindOrCreateVar(slot)->val, 42.0);
}

// A patched reference may take the code's last two words: the debugger sends expressions whose code ends with the
// push of a variable or the call of a function, and the value that code leaves is the watch's value.
TEST_F(DebugProtocol, WatchReferencesMayEndAtTheEndOfTheCode)
{
    const int slot = Code_Variable_FindGlobal("tally");
    *g_pGlobalObject->FindOrCreateVar(slot) = MakeReal(7);
    // Pins the edge case: a push at 0 fills bytes 0 to 7 of 8, and a call at 16 fills bytes 16 to
    // 23 of 24.
    ASSERT_EQ(m_program->Buffer(W_TAIL_GLOBAL).m_size, 8);
    ASSERT_EQ(m_program->Buffer(W_TAIL_CALL).m_size, 24);
    Bytes args;
    Put<uint32_t>(args, 2);
    auto watch = [&](uint32_t id, const Bytes& expression)
    {
        Put<uint32_t>(args, id);
        args.insert(args.end(), expression.begin(), expression.end());
    };
    watch(1, Expression(m_program->Buffer(W_TAIL_GLOBAL), {{"tally", 0, 0}}, {}));
    watch(2, Expression(m_program->Buffer(W_TAIL_CALL), {}, {{"debug_test_double", 0, 16}}));
    CByteReader r(ReplyData(m_link.Ask(Request(10, args)), 10));
    EXPECT_EQ(r.Get<uint32_t>(), 2u);
    for (const auto& [id, value] : {std::pair{1u, 7.0}, std::pair{2u, 18.0}})
    {
        EXPECT_EQ(r.Get<uint32_t>(), id);
        const uint32_t kind = r.Get<uint32_t>();
        // gtest evaluates the streamed text just on a failure, so r.String() does not move the
        // reader when the kind is right.
        ASSERT_EQ(kind, static_cast<uint32_t>(KIND_REAL)) << "watch " << id << ": " << r.String();
        EXPECT_EQ(r.Get<double>(), value) << "watch " << id;
    }
    EXPECT_TRUE(r.AtEnd());
}

// An expression's own strings are the texts its code pushes by index.
TEST_F(DebugProtocol, AWatchPushesTheStringsItCarries)
{
    Bytes args;
    Put<uint32_t>(args, 1);
    Put<uint32_t>(args, 5);
    // The code pushes index 1, and indexes start at 0, so the result is "second".
    const Bytes expression = Expression(m_program->Buffer(W_EXPRSTRING), {}, {}, {}, {"first", "second"});
    args.insert(args.end(), expression.begin(), expression.end());
    CByteReader r(ReplyData(m_link.Ask(Request(10, args)), 10));
    EXPECT_EQ(r.Get<uint32_t>(), 1u);
    EXPECT_EQ(r.Get<uint32_t>(), 5u);
    ASSERT_EQ(r.Get<uint32_t>(), static_cast<uint32_t>(KIND_STRING));
    EXPECT_EQ(r.String(), "second");
    EXPECT_TRUE(r.AtEnd());
}

// Between frames no code runs: a placeholder instance stands for self and other.
TEST_F(DebugProtocol, WatchOfABuiltInInstanceVariableWithNoCodeRunning)
{
    // The test's precondition: with no frame there is no self to read x from.
    ASSERT_EQ(CurrentFrame, nullptr);
    Bytes args;
    Put<uint32_t>(args, 2);
    // Asked twice in one packet, so the placeholder must still serve after the first watch has
    // used it.
    for (uint32_t id : {7u, 8u})
    {
        Put<uint32_t>(args, id);
        const Bytes expression = Expression(m_program->Buffer(W_SELF_X), {{"x", 1, 0}}, {});
        args.insert(args.end(), expression.begin(), expression.end());
    }
    CByteReader r(ReplyData(m_link.Ask(Request(10, args)), 10));
    EXPECT_EQ(r.Get<uint32_t>(), 2u);
    for (uint32_t id : {7u, 8u})
    {
        EXPECT_EQ(r.Get<uint32_t>(), id);
        const uint32_t kind = r.Get<uint32_t>();
        ASSERT_EQ(kind, static_cast<uint32_t>(KIND_REAL)) << (kind == KIND_STRING ? r.String() : "");
        // The placeholder's x is 0.
        EXPECT_EQ(r.Get<double>(), 0.0);
    }
    EXPECT_TRUE(r.AtEnd());
}

TEST_F(DebugProtocol, StatusCarriesConsoleTextAndTagsOnce)
{
    CConnected debugger;
    const bool savedFormat = g_bNewFormatData;
    g_bNewFormatData = true;
    DebugConsole->Output("hello\n");
    // "hello\n" is 6 characters, and 6 + 32761 = 32767. The piece that does not fit is dropped
    // whole, so the status must carry just the first text.
    const std::string big(32761, 'z');
    Debug_AddConsoleOutput(big.c_str()); // 32767 characters in all: dropped
    Debug_AddTag(2, "Room switch from %s to %s", "a", "b");
    {
        CDebugConsoleCapture log;
        // The room tag took the first place, so these 4096 calls are one too many: 4095 fit, and
        // the last is refused with one line in the log.
        for (int i = 1; i < 4097; ++i)
            Debug_AddTag(1, "tag %d", i);
        EXPECT_EQ(log.Count("Tag name array exceeds max length of 4096 per frame"), 1u);
    }
    g_DebugRun.fpsSamples = {30.0f, 60.0f};

    Bytes args;
    Put<uint32_t>(args, 77);
    Put<int32_t>(args, 2); // run unthrottled
    CByteReader r(ReplyData(m_link.Ask(Request(1, args)), 1));
    EXPECT_EQ(r.Get<uint32_t>(), 0u);
    // The first argument comes back unchanged, then the number of fps samples and the samples
    // themselves.
    EXPECT_EQ(r.Get<uint32_t>(), 77u);
    EXPECT_EQ(r.Get<uint32_t>(), 2u);
    EXPECT_EQ(r.Get<float>(), 30.0f);
    EXPECT_EQ(r.Get<float>(), 60.0f);
    r.Get<int32_t>();  // fps
    r.Get<uint32_t>(); // memory
    EXPECT_EQ(r.Get<uint64_t>(), 0u);
    // The tag count is 16 bits wide, and each tag is a 16-bit number and a text.
    EXPECT_EQ(r.Get<uint16_t>(), 4096u);
    EXPECT_EQ(r.Get<uint16_t>(), 2u);
    EXPECT_EQ(r.String(), "Room switch from a to b");
    // Starts at 1 because the room tag has been read. The other 4095 must be passed over to reach
    // the console text behind them.
    for (int i = 1; i < 4096; ++i)
    {
        r.Get<uint16_t>();
        r.String();
    }
    EXPECT_EQ(r.String(), "hello\n");
    EXPECT_FALSE(g_bFrameLimiting);

    // Everything was handed over: the next status is empty.
    CByteReader again(ReplyData(m_link.Ask(Request(1, args)), 1));
    // Passes the leading 0 and the repeated 77, so the next word is the number of fps samples.
    again.Skip(8);
    EXPECT_EQ(again.Get<uint32_t>(), 0u);
    // Passes the fps, the memory and the 64-bit word.
    again.Skip(4 + 4 + 8);
    EXPECT_EQ(again.Get<uint16_t>(), 0u);
    EXPECT_EQ(again.String(), "");
    // These globals outlive the test, so both are put back for the tests that follow.
    g_bNewFormatData = savedFormat;
    g_bFrameLimiting = true;
}

TEST_F(DebugProtocol, BreakpointAddressesMustBeInstructionsOfCode)
{
    CDebugConsoleCapture log;
    const bool savedFormat = g_bNewFormatData;
    g_bNewFormatData = false;
    int outside = 0;
    Bytes args;
    Put<uint32_t>(args, 4);
    // Only offset 12 of SUB is an address where an instruction starts. Offset 4, offset 200 and
    // the local variable must all be refused.
    for (uint64_t address : {m_codes->Address(SUB, 12), m_codes->Address(SUB, 4), m_codes->Address(SUB, 200),
                             static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&outside))})
    {
        Put<uint64_t>(args, address);
        // 1 sets a breakpoint at the address; 0, as used further down, clears it.
        Put<uint32_t>(args, 1);
    }
    EXPECT_TRUE(m_link.Ask(Request(9, args)).empty());
    int held = 0;
    // A free place in the table has a null address, so this counts the breakpoints held.
    for (const SVMBreakpoint& entry : g_VMBreakpoints)
        held += entry.address != nullptr;
    EXPECT_EQ(held, 1);
    EXPECT_NE(VM_FindBreakpoint(reinterpret_cast<uint32_t*>(m_codes->Address(SUB, 12))), nullptr);
    EXPECT_EQ(log.Count("Debugger breakpoint refused"), 3u);
    // A refused address must not be written to.
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(g_DebugRun.breakpointsReceived);

    Bytes clear;
    Put<uint32_t>(clear, 1);
    Put<uint64_t>(clear, m_codes->Address(SUB, 12));
    Put<uint32_t>(clear, 0);
    m_link.Ask(Request(9, clear));
    EXPECT_EQ(VM_FindBreakpoint(reinterpret_cast<uint32_t*>(m_codes->Address(SUB, 12))), nullptr);
    g_bNewFormatData = savedFormat;
    // The request set breakpointsReceived, so the run state goes back to its defaults for the next
    // test.
    g_DebugRun = SDebugRunState();
}
