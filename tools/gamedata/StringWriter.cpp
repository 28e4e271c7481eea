/*
 * Writes the string chunk, which the writer itself builds.
 */
#include "gamedata/StringWriter.h"

CGDChunk& GD_WriteStrings(CGameDataWriter& writer)
{
    return writer.AddStringChunk();
}
