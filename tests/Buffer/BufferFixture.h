// Calls of the buffer and vertex-buffer built-ins with numbers and texts, over a fresh table per test.
#pragma once

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/Buffer_Vertex.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/Support/MemoryManager.h"

#include "Code/ValueFixture.h"
#include "support/BuiltinCall.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// One argument: a real or a text.
struct SBufferArg
{
    SBufferArg(double d) : value(MakeReal(d)) {}
    SBufferArg(int i) : value(MakeReal(i)) {}
    SBufferArg(const char* text) : value(MakeString(text)) {}
    ~SBufferArg() { RValue_Release(&value); }
    SBufferArg(const SBufferArg&) = delete;
    SBufferArg& operator=(const SBufferArg&) = delete;
    RValue value;
};

class BufferBuiltinTest : public testing::Test
{
protected:
    void SetUp() override
    {
        MemoryManager::Init();
        int id = -1;
        if (!Builtin_FindByName("buffer_create", &id))
        {
            Buffer_InitBuiltins();
            VertexBuffer_InitBuiltins();
        }
    }
    void TearDown() override
    {
        Buffer_FreeAll();
        LoadSave_FreeAsyncEvents();
    }

    // The built-in's result (undefined when it wrote none); the caller releases it.
    static RValue Call(const char* name, std::initializer_list<SBufferArg> args)
    {
        // Reserved: a growing vector would copy the cells (counted) and drop the old ones unreleased.
        std::vector<RValue> values;
        values.reserve(args.size());
        for (const SBufferArg& a : args)
            values.push_back(a.value);
        return CallWith(name, std::move(values));
    }
    // The same with values of any kind (counted copies, released after the call).
    static RValue CallWith(const char* name, std::vector<RValue> values)
    {
        RValue result = MakeKind(KIND_UNDEFINED);
        EXPECT_TRUE(Test_InvokeBuiltin(name, result, values.data(), static_cast<int>(values.size()))) << name;
        for (RValue& v : values)
            RValue_Release(&v);
        return result;
    }
    // The result as a number (-999 when it is not one).
    static double Real(const char* name, std::initializer_list<SBufferArg> args)
    {
        RValue r = Call(name, args);
        const uint32_t kind = r.Kind();
        double d = -999;
        if (kind == KIND_REAL || kind == KIND_BOOL) d = r.val;
        if (kind == KIND_INT32) d = r.v32;
        if (kind == KIND_INT64) d = static_cast<double>(r.v64);
        RValue_Release(&r);
        return d;
    }
    static std::string Text(const char* name, std::initializer_list<SBufferArg> args)
    {
        RValue r = Call(name, args);
        std::string text = r.Kind() == KIND_STRING ? TextOf(r) : "<not a text>";
        RValue_Release(&r);
        return text;
    }
    // A buffer's bytes.
    static std::string Bytes(int id)
    {
        const IBuffer* b = Buffer_Get(id);
        return b != nullptr ? std::string(reinterpret_cast<const char*>(b->m_pData), static_cast<size_t>(b->m_Size))
                            : "<no buffer>";
    }
    // A buffer of the kind holding the bytes.
    static int BufferWith(const std::string& bytes, int kind = BUFFER_FIXED, int alignment = 1)
    {
        const int id = Buffer_Create(static_cast<int>(bytes.size()), kind, alignment);
        std::copy(bytes.begin(), bytes.end(), Buffer_Get(id)->m_pData);
        return id;
    }
};
