// The builder's sounds (WAVE files, PCM 16-bit mono, held in memory) and shaders (GLSL sources read from files).
#include "gamedata/ContentBuilders.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
// Builds the value byte by byte, so the result does not depend on the host's byte order: 24 08 00
// 00 in hex gives 2084. The caller must make sure that four bytes exist at the offset.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// Empty when the bytes are a RIFF WAVE file of 16-bit mono PCM with a data chunk; else what is wrong.
std::string CheckWave(const std::vector<uint8_t>& b)
{
    // The length is tested first, so the comparisons never read past a short file.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return "is not a RIFF WAVE file";
    bool format = false, data = false;
    // Walks the chunks after the 12-byte file header. The condition guarantees a full 8-byte chunk
    // header, so up to 7 stray bytes at the end are ignored.
    for (size_t at = 12; at + 8 <= b.size();)
    {
        const uint32_t size = Le32(b, at + 4);
        // Comparing with the bytes left, rather than adding size to the offset, cannot overflow;
        // the loop condition keeps the subtraction from going below zero.
        if (size > b.size() - at - 8) return "has a chunk running past the end of the file";
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0)
        {
            // The chunk body starts at at + 8, and the last field read, bits per sample, ends 16
            // bytes into it, so 16 is the least size that keeps these reads inside.
            if (size < 16) return "has a short format chunk";
            if (Le16(b, at + 8) != 1) return "is not PCM";
            if (Le16(b, at + 10) != 1) return "is not mono";
            if (Le16(b, at + 22) != 16) return "is not 16-bit";
            format = true;
        }
        else if (std::memcmp(b.data() + at, "data", 4) == 0)
            data = true;
        // Chunks are padded to an even length and the pad byte is not counted in size: a size of 5
        // moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (!format) return "has no format chunk";
    if (!data) return "has no data chunk";
    return "";
}

// On false the message has already been added under the entry's line, so the caller only has to
// skip the entry.
bool ReadText(SGDBuildContext& ctx, const SGDManifestEntry& entry, const std::string& key, std::string& out)
{
    std::vector<uint8_t> bytes;
    if (!GD_ReadFile(ctx.Path(entry.Text(key)), bytes))
    {
        ctx.Error(entry.line, "cannot read " + key + " source '" + entry.Text(key) + "'");
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}
} // namespace

bool GD_ReadFile(const std::string& path, std::vector<uint8_t>& out)
{
    // One read of the whole file: a byte-by-byte stream copy costs seconds for the game's sounds in a debug build.
    // Only a regular file: a folder opens as a stream whose end lies at the largest offset.
    std::error_code error;
    // The error_code form reports a missing path as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) return false;
    // Opening at the end makes tellg give the file's size, or -1 on failure, so the position must
    // go back to 0 before the read.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return false;
    const std::streamoff size = file.tellg();
    if (size < 0) return false;
    out.resize(static_cast<size_t>(size));
    file.seekg(0);
    // An empty file counts as read. After a failed read, out has already been resized, so its
    // content must not be used.
    return size == 0 || static_cast<bool>(file.read(reinterpret_cast<char*>(out.data()), size));
}

// A path starting with a slash is taken as it is; others go below the asset folder, so "snd/a.wav"
// with the folder "out" gives "out/snd/a.wav".
std::string SGDBuildContext::Path(const std::string& relative) const
{
    if (!relative.empty() && relative[0] == '/') return relative;
    return assetDir + "/" + relative;
}

void GD_BuildSounds(SGDBuildContext& ctx, std::vector<SGDSound>& sounds, std::vector<std::vector<uint8_t>>& waves)
{
    const auto& entries = ctx.manifest.Of("sound");
    // The map is ordered by index, so its last key sets the size: sounds 0, 1 and 4 give 5 slots.
    // Slots 2 and 3, like those whose file is refused, stay marked absent with an empty wave.
    const size_t count = entries.empty() ? 0 : static_cast<size_t>(entries.rbegin()->first) + 1;
    sounds.assign(count, SGDSound{});
    for (SGDSound& s : sounds)
        s.present = false;
    waves.assign(count, {});
    for (const auto& [index, entry] : entries)
    {
        const std::string file = entry.Text("file");
        std::vector<uint8_t> bytes;
        if (!GD_ReadFile(ctx.Path(file), bytes))
        {
            ctx.Error(entry.line, "cannot read sound file '" + file + "'");
            continue;
        }
        const std::string problem = CheckWave(bytes);
        if (!problem.empty())
        {
            ctx.Error(entry.line, "sound file '" + file + "' " + problem + " (PCM 16-bit mono WAVE expected)");
            continue;
        }
        int64_t group = 0;
        double volume = 1.0;
        // A bad group or volume does not skip the entry, so both can be reported in one run; the
        // message alone is enough to refuse the build.
        if (!GD_ManifestInt(entry.Text("group"), group) || group != 0)
            ctx.Error(entry.line, "group must be 0 (the game has one audio group)");
        if (!GD_ManifestFloat(entry.Text("volume"), volume) || volume < 0.0 || volume > 1.0)
            ctx.Error(entry.line, "volume must be a number from 0 to 1");
        SGDSound s;
        s.kind = 101; // a WAVE image held in memory
        s.name = entry.name;
        s.fileName = entry.name + ".wav";
        s.volume = static_cast<float>(volume);
        s.groupOrPreload = static_cast<uint32_t>(group);
        // Sounds and waves share one numbering, so sound 4 always plays wave 4, even when there
        // are gaps before it.
        s.waveIndex = static_cast<uint32_t>(index);
        sounds[static_cast<size_t>(index)] = s;
        waves[static_cast<size_t>(index)] = std::move(bytes);
    }
}

std::vector<std::optional<SGDShader>> GD_BuildShaders(SGDBuildContext& ctx)
{
    const auto& entries = ctx.manifest.Of("shader");
    std::vector<std::optional<SGDShader>> out(entries.empty() ? 0 : static_cast<size_t>(entries.rbegin()->first) + 1);
    for (const auto& [index, entry] : entries)
    {
        SGDShader s;
        s.name = entry.name;
        std::string vertex, fragment;
        // The second source is read only if the first succeeded, so one entry reports at most one
        // unreadable source. Its slot then stays empty.
        if (!ReadText(ctx, entry, "vertex", vertex) || !ReadText(ctx, entry, "fragment", fragment)) continue;
        // The third and fourth texts are the sources this system compiles.
        s.sources[2] = vertex;
        s.sources[3] = fragment;
        std::string names = entry.Text("attributes");
        // Splits at commas and drops empty pieces: "a,,b" gives a and b. With no comma left, the
        // end of the text serves as one, and stepping past it ends the loop; an empty text gives
        // no attributes.
        for (size_t at = 0; at <= names.size();)
        {
            const size_t comma = std::min(names.find(',', at), names.size());
            if (comma > at) s.attributes.push_back(names.substr(at, comma - at));
            at = comma + 1;
        }
        out[static_cast<size_t>(index)] = std::move(s);
    }
    return out;
}
