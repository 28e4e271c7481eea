// json_encode and json_decode over maps and lists with nesting marks, zip_unzip into the save area, and load_csv's
// argument check.
#include "File/FileFixture.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/JsonValue.h"
#include "Files/Base/ValueArray.h"
#include "Files/Function/Function_FileData.h"

#include <zip.h>

namespace
{

using JsonZipCsv = FileTest;

// ORs a mark into the kind of a plain real, so the value still holds the id while the kind tells
// json_encode to follow it as a map or a list.
RValue Marked(int32_t id, uint32_t mark)
{
    RValue value = MakeReal(id);
    value.kind |= mark;
    return value;
}

// Gives null for an absent key, so tests that read through the result need to know that the key is
// there.
const RValue* Find(int32_t map, const char* key)
{
    return DS_MapFind(map, key);
}

TEST_F(JsonZipCsv, EncodesMapsWithSixDecimalsAndFollowsOnlyMarkedIds)
{
    const int32_t empty = DS_MapCreate();
    EXPECT_EQ(Text("json_encode", {static_cast<double>(empty)}), "{ }");

    const int32_t map = DS_MapCreate();
    DS_MapAddRealRealLocked(map, 3, 1);
    EXPECT_EQ(Text("json_encode", {static_cast<double>(map)}), "{ \"3\": 1.000000 }");

    const int32_t list = DS_ListCreate();
    DS_ListAdd(list, MakeReal(2));
    RValue word = MakeString("w");
    DS_ListAdd(list, word);
    // The list keeps its own hold on the string: "w" still shows up in the encoded text below,
    // after this release.
    RValue_Release(&word);
    const int32_t outer = DS_MapCreate();
    // Without a mark an id is just a number. This is the first list made, with id 0, so the member
    // comes out as 0.000000 and not as the list's contents.
    DS_MapAdd(outer, "plain", MakeReal(list));
    DS_MapAdd(outer, "marked", Marked(list, JSON_MARK_LIST));
    DS_MapAdd(outer, "inner", Marked(map, JSON_MARK_MAP));
    // No map has the id 99, so the marked member is kept and encoded as null instead of being
    // dropped.
    DS_MapAdd(outer, "gone", Marked(99, JSON_MARK_MAP));
    // Members come in the map's own (bucket) order.
    EXPECT_EQ(
        Text("json_encode", {static_cast<double>(outer)}),
        "{ \"plain\": 0.000000, \"inner\": { \"3\": 1.000000 }, \"marked\": [ 2.000000, \"w\" ], \"gone\": null }");
    // An id that names no map gives an empty text, which a caller can tell from the "{ }" of an
    // existing empty map.
    EXPECT_EQ(Text("json_encode", {-1.0}), "");
    EXPECT_EQ(Text("json_encode", {500.0}), "");
}

TEST_F(JsonZipCsv, NumberKeysNameTheirMemberByTheirWholeValue)
{
    const int32_t map = DS_MapCreate();
    // Real keys are cut toward zero, not rounded: 2.9 names "2" and -7.5 names "-7". A value
    // beyond the 32-bit range, such as 1e12, ends up as "-2147483648".
    DS_MapAddRealRealLocked(map, 2.9, 1);
    DS_MapAddRealRealLocked(map, -7.5, 2);
    DS_MapAddRealRealLocked(map, 1e12, 3);
    // Only the low 32 bits of a 64-bit key name the member: 0x100000005 is 4294967301, and taking
    // 4294967296 away leaves 5.
    RValue wide = MakeInt64(0x100000005LL);
    RValue four = MakeReal(4);
    DS_MapAddValueChecked(map, &wide, &four);
    const std::string text = Text("json_encode", {static_cast<double>(map)});
    for (const char* member : {"\"2\": 1.000000", "\"-7\": 2.000000", "\"-2147483648\": 3.000000", "\"5\": 4.000000"})
        EXPECT_NE(text.find(member), std::string::npos) << member << " in " << text;

    // The real 1 and the string "1" name one member: the one that comes later in the map's order stays.
    const int32_t both = DS_MapCreate();
    DS_MapAddRealRealLocked(both, 1, 10);
    DS_MapAdd(both, "1", MakeReal(20));
    const RValue* first = nullptr;
    const char* key = nullptr;
    // Which of the two keys comes later depends on the buckets, so the expected value is taken
    // from the entry at index 1 instead of being fixed here.
    ASSERT_TRUE(DS_MapEntryAt(both, 1, &key, &first));
    const std::string last = first->val == 20 ? "20.000000" : "10.000000";
    EXPECT_EQ(Text("json_encode", {static_cast<double>(both)}), "{ \"1\": " + last + " }");
}

TEST_F(JsonZipCsv, ArraysEncodeFlatWithEveryKindInItsOwnForm)
{
    RValue array = MakeKind(KIND_UNDEFINED);
    RValue inner = MakeKind(KIND_UNDEFINED);
    // The 64-bit cell is encoded through 32 bits: 3000000000 - 4294967296 = -1294967296, the
    // number expected below.
    const RValue innerCells[] = {MakeBool(true), MakeInt64(3000000000LL)};
    for (int i = 0; i < 2; ++i)
        Array_SetValue(&inner, &innerCells[i], i);
    RValue word = MakeString("s");
    const int32_t nested = DS_MapCreate();
    DS_MapAdd(nested, "k", MakeReal(1));
    RValue marked = MakeReal(nested);
    marked.kind |= JSON_MARK_MAP;
    // Row 0 holds every kind, row 1 nothing, row 2 a marked map.
    RValue row0[] = {MakeReal(1.5),
                           word,
                           inner,
                           MakeKind(KIND_UNDEFINED),
                           MakeKind(KIND_PTR, 0x123456789abcdef0LL),
                           MakeInt32(-4),
                           MakeKind(KIND_UNSET)};
    for (int i = 0; i < 7; ++i)
        Array_SetValue(&array, &row0[i], i);
    // A flat index is row times ARRAY_ROW_STRIDE plus column, so this sets row 2, column 0. Row 1
    // comes into being with length 0 and adds nothing to the encoded list.
    Array_SetValue(&array, &marked, 2 * ARRAY_ROW_STRIDE);
    ASSERT_EQ(array.pArray->m_RowCount, 3);
    ASSERT_EQ(array.pArray->m_pRows[1].m_Length, 0);

    // Rows are joined into one list without a nested level, while an array inside a cell keeps its
    // own brackets. The pointer's text stops after 15 characters, so the last three digits of
    // 0x123456789abcdef0 are absent.
    const char* expected = "[ 1.500000, \"s\", [ true, -1294967296 ], null, \"0x123456789abcd\", -4, null, "
                           "{ \"k\": 1.000000 } ]";
    JsonValue* json = JSON_FromArrayRows(array.pArray);
    EXPECT_STREQ(JsonValue_ToJSONString(json), expected);
    JsonValue_Release(json);

    // The same array held by a map member through json_encode.
    const int32_t map = DS_MapCreate();
    DS_MapAdd(map, "a", array);
    EXPECT_EQ(Text("json_encode", {static_cast<double>(map)}), std::string("{ \"a\": ") + expected + " }");
    for (RValue& cell : row0)
        RValue_Release(&cell);
    RValue_Release(&array);
    RValue_Release(&inner);
    RValue_Release(&word);
}

TEST_F(JsonZipCsv, DecodesObjectsArraysWordsAndNumbersIntoMarkedContainers)
{
    // The key "a" appears twice to show that the later value, 2, replaces the earlier one. The
    // null member "n" leaves no key behind, but a null inside a list has to keep its place and is
    // stored as 0.
    const int32_t map =
        static_cast<int32_t>(Real("json_decode", {std::string(" {\"a\": 1, \"n\": null, \"o\": {\"b\": true}, "
                                                              "\"l\": [null, \"x\", [1]], \"a\": 2} ")}));
    ASSERT_GE(map, 0);
    EXPECT_EQ(Find(map, "a")->val, 2);
    EXPECT_EQ(Find(map, "n"), nullptr);
    const RValue* object = Find(map, "o");
    ASSERT_NE(object, nullptr);
    EXPECT_NE(object->kind & JSON_MARK_MAP, 0u);
    EXPECT_EQ(Find(static_cast<int32_t>(object->val), "b")->val, 1);
    const RValue* list = Find(map, "l");
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->kind & JSON_MARK_LIST, 0u);
    const int32_t id = static_cast<int32_t>(list->val);
    ASSERT_EQ(DS_ListSize(id), 3);
    EXPECT_EQ(DS_ListGet(id, 0)->val, 0);
    EXPECT_EQ(TextOf(*DS_ListGet(id, 1)), "x");
    EXPECT_NE(DS_ListGet(id, 2)->kind & JSON_MARK_LIST, 0u);

    // The result is a map whatever the text holds, so a top level that is not an object goes under
    // the key "default".
    const int32_t array = static_cast<int32_t>(Real("json_decode", {std::string("[1, 2]")}));
    EXPECT_NE(Find(array, "default")->kind & JSON_MARK_LIST, 0u);
    const int32_t word = static_cast<int32_t>(Real("json_decode", {std::string("hello")}));
    EXPECT_EQ(TextOf(*Find(word, "default")), "hello");
    const int32_t number = static_cast<int32_t>(Real("json_decode", {5.0}));
    EXPECT_EQ(TextOf(*Find(number, "default")), "5.00");
}

TEST_F(JsonZipCsv, QuotesInAPlainTextCannotChangeTheStructure)
{
    // Pasted between quotes unescaped, this text would close its string early and add an "admin"
    // member. A map size of 1 shows that it stayed a single value.
    const std::string hostile = "x\", \"admin\": \"1";
    const int32_t map = static_cast<int32_t>(Real("json_decode", {hostile}));
    ASSERT_GE(map, 0);
    EXPECT_EQ(DS_MapSize(map), 1);
    EXPECT_EQ(TextOf(*Find(map, "default")), hostile);
    // A text that looks like an object but does not parse is kept whole as well.
    const int32_t broken = static_cast<int32_t>(Real("json_decode", {std::string("{\"a\": }")}));
    EXPECT_EQ(TextOf(*Find(broken, "default")), "{\"a\": }");
}

TEST_F(JsonZipCsv, TextServicesOfOtherSubsystems)
{
    EXPECT_EQ(JSON_DecodeToMap("not json", -1), -1);
    // With -1 as the target a new map is made and its id returned. With an existing map the
    // members are merged into it and the result is -1, just as for a text that does not parse, so
    // -1 alone does not mean failure.
    const int32_t map = JSON_DecodeToMap("{\"a\": \"x\"}", -1);
    ASSERT_GE(map, 0);
    EXPECT_EQ(JSON_DecodeToMap("{\"a\": \"y\", \"b\": 2}", map), -1);
    // Merging adds missing keys only: "a" keeps "x" although the second text has "y", while "b" is
    // new and goes in.
    EXPECT_EQ(TextOf(*Find(map, "a")), "x");
    EXPECT_EQ(Find(map, "b")->val, 2);

    char* text = nullptr;
    JSON_EncodeMapText(map, &text);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "{ \"b\": 2.000000, \"a\": \"x\" }");
    // An unknown map leaves the caller's pointer as it was, so the earlier text is still there to
    // compare and to free.
    JSON_EncodeMapText(999, &text);
    EXPECT_STREQ(text, "{ \"b\": 2.000000, \"a\": \"x\" }");
    MemoryManager::Free(text);

    const int32_t list = JSON_ListFromMember("{\"items\": [1, 2]}", "items", -1);
    ASSERT_GE(list, 0);
    // Given an existing list, the items are appended, 2 + 1 = 3, and the result is again -1. An
    // empty array and a missing member also give -1, without a new list.
    EXPECT_EQ(JSON_ListFromMember("{\"items\": [3]}", "items", list), -1);
    EXPECT_EQ(DS_ListSize(list), 3);
    EXPECT_EQ(JSON_ListFromMember("{\"items\": []}", "items", -1), -1);
    EXPECT_EQ(JSON_ListFromMember("{\"other\": [1]}", "items", -1), -1);
}

TEST_F(JsonZipCsv, UnzipExtractsIntoTheSaveArea)
{
    const std::string archive = InGame("pack.zip");
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    static const char kText[] = "inside";
    // The 0 tells libzip not to free the buffer, which it reads only when zip_close writes the
    // archive, so kText has to live until then. The length 6 leaves out the terminating zero.
    zip_file_add(zip, "dir/a.txt", zip_source_buffer(zip, kText, 6, 0), ZIP_FL_ENC_RAW);
    zip_file_add(zip, "../../escape.txt", zip_source_buffer(zip, kText, 6, 0), ZIP_FL_ENC_RAW);
    ASSERT_EQ(zip_close(zip), 0);

    // Both entries count toward the result, including the one whose name climbs out of the target
    // folder; the comparison of Outside() below covers where that one may not go.
    EXPECT_EQ(Real("zip_unzip", {std::string("pack.zip"), std::string("unpacked")}), 2);
    EXPECT_EQ(CTempSaveArea::Read(InSave("unpacked/dir/a.txt")), "inside");
    EXPECT_EQ(Outside(), m_before);
    EXPECT_EQ(Real("zip_unzip", {std::string("none.zip"), std::string("unpacked")}), 0);
}

TEST_F(JsonZipCsv, LoadCsvWantsAFileName)
{
    ErrorCapture errors;
    // A number in place of the name reports an error without setting the abort flag, and the
    // caller gets the same -1 as for a file that does not exist.
    EXPECT_EQ(Real("load_csv", {3.0}), -1);
    EXPECT_TRUE(errors.Contains("load_csv - parameter should be a filename"));
    EXPECT_FALSE(g_bErrorAbort);
    EXPECT_EQ(Real("load_csv", {std::string("missing.csv")}), -1);
}

} // namespace
