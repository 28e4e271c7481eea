// Instruction words the bytecode assembler writes for its call forms.
#include "gamedata/Assembler.h"
#include "gamedata/HeaderWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<uint32_t> Words(const std::vector<uint8_t>& bytes)
{
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}
} // namespace

TEST(Assembler, CallOfAFunctionValueIsOneWordOfTheVariableType)
{
    CGameDataWriter writer;
    SGDHeader header;
    header.version = 15;
    GD_WriteHeader(writer, header);
    SGDAssembly assembly;
    std::string error;
    ASSERT_TRUE(GD_Assemble(writer, ".code main\n callv 3\n call 7 1\n callv 0\n", &assembly, &error)) << error;
    ASSERT_EQ(assembly.codes.size(), 1u);
    // Opcode 25, first type 5 (variable), the argument count in the low bits, no operand; the call of an id beside
    // it has type 2 and its operand word.
    EXPECT_EQ(Words(assembly.codes[0].code.Bytes()),
              (std::vector<uint32_t>{0x19050003u, 0x59020001u, 7u, 0x19050000u}));
    EXPECT_TRUE(assembly.codes[0].code.FuncRefs().empty());

    for (const char* bad : {".code main\n callv\n", ".code main\n callv x\n"})
    {
        EXPECT_FALSE(GD_Assemble(writer, bad, &assembly, &error)) << bad;
        EXPECT_EQ(error, "line 2: callv needs an argument count");
    }
}

TEST(Assembler, AnEntryLabelSetsWhereTheCodeStarts)
{
    CGameDataWriter writer;
    SGDAssembly assembly;
    std::string error;
    ASSERT_TRUE(
        GD_Assemble(writer, ".code f entry=body\n exit\n push.d 1\nbody:\n exit\n.code g\n exit\n", &assembly, &error))
        << error;
    EXPECT_EQ(assembly.codes[0].entryOffset, 16u); // past the exit word and the 12-byte push
    EXPECT_EQ(assembly.codes[1].entryOffset, 0u);
    EXPECT_FALSE(GD_Assemble(writer, ".code f entry=nowhere\n exit\n", &assembly, &error));
    EXPECT_EQ(error, "line 1: unknown label nowhere");
}
