/*
 * Adds one EMBI chunk to the writer, with names going through writer.String and pages as labels
 * the caller already holds.
 */
#include "gamedata/EmbeddedImageWriter.h"

CGDChunk& GD_WriteEmbi(CGameDataWriter& writer, const std::vector<SGDEmbeddedImage>& images, uint32_t version)
{
    CGDChunk& chunk = writer.AddChunk("EMBI");
    chunk.U32(version);
    chunk.U32(static_cast<uint32_t>(images.size()));
    for (const SGDEmbeddedImage& image : images)
    {
        chunk.Ptr(writer.String(image.name));
        chunk.Ptr(image.page);
    }
    return chunk;
}
