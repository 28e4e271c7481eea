/*
 * Writes the EXTN chunk as nested tables: packages hold files and files hold functions. At each
 * level the offset table comes first, and each label is bound just before its entry's first field,
 * so the write order within an entry is its layout. GD_WriteExtensions walks packages and files,
 * and WriteFile and WriteFunction emit the lower levels into the same chunk.
 */
#include "gamedata/ExtensionWriter.h"

namespace
{
// A text field: an empty text is written as offset 0 (no text).
void Text(CGameDataWriter& writer, CGDChunk& chunk, const std::string& text)
{
    chunk.Ptr(text.empty() ? SGDTarget::Null() : writer.String(text));
}

void WriteFunction(CGameDataWriter& writer, CGDChunk& chunk, const SGDExtensionFunction& function)
{
    Text(writer, chunk, function.name);
    chunk.U32(function.id);
    chunk.U32(function.kind);
    chunk.U32(function.returnType);
    Text(writer, chunk, function.externalName);
    chunk.U32(static_cast<uint32_t>(function.argTypes.size()));
    for (uint32_t type : function.argTypes)
        chunk.U32(type);
}

void WriteFile(CGameDataWriter& writer, CGDChunk& chunk, const SGDExtensionFile& file)
{
    Text(writer, chunk, file.fileName);
    Text(writer, chunk, file.finalFunction);
    Text(writer, chunk, file.initFunction);
    chunk.U32(file.kind);
    // The functions have no empty slots, unlike packages and files, so each label here gets bound.
    const std::vector<SGDTarget> entries = chunk.OffsetTable(file.functions.size());
    for (size_t i = 0; i < file.functions.size(); ++i)
    {
        chunk.Bind(entries[i]);
        WriteFunction(writer, chunk, file.functions[i]);
    }
}
} // namespace

CGDChunk& GD_WriteExtensions(CGameDataWriter& writer, const std::vector<SGDExtensionPackage>& packages)
{
    CGDChunk& chunk = writer.AddChunk("EXTN");
    const std::vector<SGDTarget> entries = chunk.OffsetTable(packages.size());
    for (size_t i = 0; i < packages.size(); ++i)
    {
        const SGDExtensionPackage& package = packages[i];
        if (!package.present) continue; // an unbound label is written as 0
        chunk.Bind(entries[i]);
        Text(writer, chunk, package.name);
        Text(writer, chunk, package.secondText);
        Text(writer, chunk, package.thirdText);
        const std::vector<SGDTarget> files = chunk.OffsetTable(package.files.size());
        for (size_t f = 0; f < package.files.size(); ++f)
        {
            // The table is sized by the full list, so a skipped file keeps its slot and later
            // files keep their index: with files 0 and 2 present, slot 1 stays unbound.
            if (!package.files[f].present) continue;
            chunk.Bind(files[f]);
            WriteFile(writer, chunk, package.files[f]);
        }
    }
    return chunk;
}
