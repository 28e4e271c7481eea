/*
 * Writes the key list, then for each language its name, region and texts, with text i belonging to
 * key i.
 */
#include "gamedata/LanguageWriter.h"

CGDChunk& GD_WriteLanguages(CGameDataWriter& writer, const std::vector<std::string>& keys,
                            const std::vector<SGDLanguage>& languages)
{
    CGDChunk& chunk = writer.AddChunk("LANG");
    chunk.U32(0); // a word the reader does not use
    chunk.I32(static_cast<int32_t>(languages.size()));
    chunk.I32(static_cast<int32_t>(keys.size()));
    for (const std::string& key : keys)
        chunk.Ptr(writer.String(key));
    for (const SGDLanguage& language : languages)
    {
        chunk.Ptr(writer.String(language.name));
        chunk.Ptr(writer.String(language.region));
        // Looping over the keys keeps language records equally long: with 3 keys and 2 texts, the
        // third pointer is null; surplus texts are left out.
        for (size_t i = 0; i < keys.size(); ++i)
            chunk.Ptr(i < language.texts.size() ? writer.String(language.texts[i]) : SGDTarget::Null());
    }
    return chunk;
}
