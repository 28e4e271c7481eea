// Writes seeds for the reader fuzz targets with the runner's own writers (and the test tools: the Ogg encoder, the
// image encoders, the zip library): tk_fuzz_reader_seeds <folder> fills <folder>/<reader> for every reader.
#include "fuzz/feeds/ReaderFeed.h"
#include "support/ImageEncoders.h"

#include "gamedata/TexturePageWriter.h"

#include "Files/Debug/Debug_Protocol.h"
#include "Files/IO/GamepadMapping.h"
#include "Files/IO/InputState.h"
#include "Files/IO/RawInput.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/Paths.h"
#include "MacCompat/MCUserDefaults.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Set once in main before the first seeder runs, and read by Seed for every file it writes.
std::string s_out;
int s_written = 0;

Bytes Of(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// A file that is missing or cannot be opened gives an empty result, not an error, because the
// stream iterator is then at its end from the start.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Seed("ini", "slot", ...) writes <folder>/ini/seed-slot, replacing a file left there by an
// earlier run. The temporary stream closes at the end of the statement, so the file is complete
// before the count goes up.
void Seed(const char* reader, const std::string& name, const Bytes& bytes)
{
    const fs::path folder = fs::path(s_out) / reader;
    fs::create_directories(folder);
    std::ofstream(folder / ("seed-" + name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ++s_written;
}

// Joins without adding a separator, so it relies on the save directory ending in one.
std::string SaveFile(const char* name)
{
    return std::string(GetSaveDirectory()) + name;
}

// ---- text readers

void IniSeeds()
{
    // Slot files as the game writes them, and the ini writer's quoting.
    ReaderFeed_Call("ini_open_from_string", {""});
    ReaderFeed_Call("ini_write_string", {"slot", "name", "Player one"});
    ReaderFeed_Call("ini_write_real", {"slot", "score", 1250.0});
    ReaderFeed_Call("ini_write_real", {"slot", "level", 3.0});
    ReaderFeed_Call("ini_write_real", {"settings", "volume", 0.75});
    ReaderFeed_Call("ini_write_string", {"a", "k", "x ; \"quoted\" 'single'"});
    std::string text;
    // The ini was opened from a string, so the finished text comes back as the result of ini_close
    // and no file has to be read.
    ReaderFeed_Call("ini_close", {}, &text);
    Seed("ini", "slot", Of(text));
    // Forms written by hand: a byte order mark, mixed line ends, single quotes, a trailing
    // comment, an exponent, an empty value and a section header with no closing bracket.
    Seed("ini", "comments",
         Of("\xEF\xBB\xBF; a comment\r\n[slot]\r\nname = 'Two' ; trailing\r\nscore=-7e2\r\n"
            "[settings]\nvolume=\"0.5\"\n[a]\nk=\n[unclosed\nk=1\n"));
}

void JsonSeeds()
{
    const double map = ReaderFeed_Call("ds_map_create", {});
    const double inner = ReaderFeed_Call("ds_map_create", {});
    const double list = ReaderFeed_Call("ds_list_create", {});
    ReaderFeed_Call("ds_list_add", {list, 1.5, "two \"quoted\"\n\t\\ \xC3\xA9"});
    ReaderFeed_Call("ds_map_add", {inner, "n", -3.0});
    ReaderFeed_Call("ds_map_add", {map, "name", "Player"});
    ReaderFeed_Call("ds_map_add", {map, "score", 1e21});
    // Adding the list and the inner map through these two calls marks them as nested, so
    // json_encode writes their contents. A plain ds_map_add would store just their index numbers.
    ReaderFeed_Call("ds_map_add_list", {map, "items", list});
    ReaderFeed_Call("ds_map_add_map", {map, "inner", inner});
    std::string text;
    ReaderFeed_Call("json_encode", {map}, &text);
    Seed("json", "nested", Of(text));
    Seed("json", "words", Of("[true, false, null, 0, -0.5e-3, \"\\u00e9\\ud83d\\ude00\", {\"a\": [[]]}, \"\\/\"]"));
    Seed("json", "plain", Of("  not json at all  "));
    // Only the outer map is destroyed here: the list and the inner map were handed over to it
    // above and go with it.
    ReaderFeed_Call("ds_map_destroy", {map});
}

void CsvSeeds()
{
    // The doubled quote inside a quoted field stands for one quote, so "12""5" reads as 12"5. The
    // last row has three empty fields.
    Seed("csv", "table", Of("name,score,level\nPlayer one,1250,3\n\"Quoted, name\",\"12\"\"5\",\r\n,,\n"));
    // The rows have one, three, two and one fields. One quoted field runs over a line end, and the
    // last quote is still open when the input ends.
    Seed("csv", "ragged", Of("a\nb,c,d\n\"multi\nline\",e\n\"unclosed,f"));
}

void DefaultsSeeds()
{
    const std::string path = ReaderFeed_Root() + "/seed-defaults";
    MCUserDefaults defaults(path);
    defaults.SetString("host_ip_address_preference", "127.0.0.1");
    defaults.SetString("host_port_preference", "51268");
    defaults.SetString("escaped", "line one\nline \\two\\");
    defaults.SetInteger("count", -12);
    // The values must be written out to the file before ReadFile below can pick them up.
    defaults.Synchronize();
    Seed("defaults", "host", ReadFile(path));
}

void GamepadSeeds()
{
    // The cut below falls after the first line end at or past byte 3000, so the seed stops on a
    // whole line. With no line end there, find gives npos, adding 1 wraps it to 0, and the seed is
    // empty.
    const std::string builtin = GamepadMapping_BuiltinText();
    // The start of the built-in table: comments and lines of every platform.
    Seed("gamepad-mapping", "builtin", Of(builtin.substr(0, builtin.find('\n', 3000) + 1)));
    // One binding of each shape: button, axis, inverted axis (~), hat, half axes (- and +) and an
    // empty one, then a comment and a line that ends after the name.
    Seed("gamepad-mapping", "fields",
         Of("0300aa,Pad,a:b0,b:b1,leftx:a0,lefty:a1~,dpup:h0.1,dpleft:-a3,dpright:+a3,guide:,platform:Linux,\r\n"
            "# comment\n0300ab,Short\n"));
}

// ---- binary files

void BufferSeeds()
{
    const double buffer = ReaderFeed_Call("buffer_create", {64.0, 1.0, 1.0});
    // Types 11 and 13 take text, the others a number. 300.25 has a fraction and is too large for a
    // byte, so the narrow types must convert it. ReadThrough reads types 1 to 13 in the same
    // order, so it meets the values in step with how they were written.
    for (int type = 1; type <= 13; ++type)
        ReaderFeed_Call("buffer_write", {buffer, double(type), type == 11 || type == 13 ? FeedArg("text") : 300.25});
    ReaderFeed_Call("buffer_save", {buffer, "seed.bin"});
    Seed("buffer", "values", ReadFile(SaveFile("seed.bin")));
    // Compressing yields a second buffer, so both are deleted below. This seed takes
    // ReaderFeed_Buffer through its buffer_decompress branch.
    const double packed = ReaderFeed_Call("buffer_compress", {buffer, 0.0, -1.0});
    ReaderFeed_Call("buffer_save", {packed, "seed.z"});
    Seed("buffer", "compressed", ReadFile(SaveFile("seed.z")));
    ReaderFeed_Call("buffer_delete", {packed});
    ReaderFeed_Call("buffer_delete", {buffer});
}

// A zip archive of (name, text, unix mode or 0) entries.
Bytes Zip(const std::vector<std::tuple<std::string, Bytes, unsigned>>& entries)
{
    const std::string path = ReaderFeed_Root() + "/seed.zip";
    int error = 0;
    // Every call reuses the same path, so the truncate flag is needed to drop the entries of the
    // previous archive.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) return {};
    for (const auto& [name, bytes, mode] : entries)
    {
        zip_int64_t index = -1;
        // A trailing slash marks a folder entry, whose bytes are ignored. Names must not be empty,
        // since back() needs a last character.
        if (name.back() == '/')
            index = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_RAW);
        else
        {
            // The extra byte keeps the allocation from being zero-sized for an empty file. The
            // last argument of zip_source_buffer (1) hands the block to libzip, which frees it, so
            // it must come from malloc and must not be freed here.
            void* copy = std::malloc(bytes.size() + 1);
            std::memcpy(copy, bytes.data(), bytes.size());
            index =
                zip_file_add(archive, name.c_str(), zip_source_buffer(archive, copy, bytes.size(), 1), ZIP_FL_ENC_RAW);
        }
        // Unix attributes sit in the upper 16 bits, file type and permissions together: a file
        // with mode 0644 becomes 0100644 << 16, which is 0x81A40000. Mode 0 leaves the library's
        // default attributes in place.
        if (index >= 0 && mode != 0)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             (mode | (name.back() == '/' ? 040000u : 0100000u)) << 16);
    }
    // libzip writes the archive only on closing, so the file must not be read before this.
    zip_close(archive);
    return ReadFile(path);
}

void ZipSeeds()
{
    const Bytes text = Of(std::string(200, 'a') + "\n");
    Seed("zip", "files", Zip({{"a.txt", text, 0644}, {"sub/", {}, 0755}, {"sub/b.txt", Of("b"), 0}}));
    const Bytes png = GD_EncodePNG(2, 2, Bytes(16, 200));
    const Bytes archive =
        Zip({{"assets/", {}, 0}, {"assets/game.ios", Of("FORM"), 0644}, {"assets/splash.png", png, 0}});
    Seed("zip", "assets", archive);
    Seed("download", "assets", archive);
    // The counterpart of the archive above: a valid zip without the assets folder or
    // assets/game.ios.
    Seed("download", "no-game", Zip({{"readme.txt", text, 0}}));
}

void PlaybackSeeds()
{
    const std::string path = ReaderFeed_Root() + "/seed.rec";
    // The input is shut down first because the flags and the file name have to be in place when
    // IO_Init runs. The same order is used to switch back below.
    IO_Quit();
    g_bRecording = true;
    g_bPlayback = false;
    // Points into the local string, so path must stay alive and unchanged until the pointer is
    // cleared below.
    g_pszIOFileName = const_cast<char*>(path.c_str());
    IO_Init();
    // One key or button change per frame, so presses and releases land in separate updates, while
    // the mouse moves through (0,0), (10,7), (20,14) and (30,21).
    for (int frame = 0; frame < 4; ++frame)
    {
        if (frame == 0) IORaw_KeyDown('H', 'h');
        if (frame == 1) IORaw_KeyUp('H');
        if (frame == 2) IORaw_SetButton(0, true);
        if (frame == 3) IORaw_SetButton(0, false);
        IORaw_SetMousePosition(10 * frame, 7 * frame);
        IO_Update();
    }
    // Ends the recording before the file is read. The flag and the pointer are then reset and the
    // input started again, so later seeders run with ordinary input.
    IO_Quit();
    g_bRecording = false;
    g_pszIOFileName = nullptr;
    IO_Init();
    Seed("playback", "typing", ReadFile(path));
}

// A short tone through the Ogg encoder of the test tools; empty when it is missing.
Bytes EncodeOgg(int channels, int rate, int frames)
{
    const std::string wav = ReaderFeed_Root() + "/seed.wav", ogg = ReaderFeed_Root() + "/seed.ogg";
    std::string samples;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
        {
            // Each channel has its own pitch: 330, 440 and 550 Hz for channels 0, 1 and 2. The
            // amplitude of 9000 stays well inside the 16-bit range.
            const int16_t v = static_cast<int16_t>(9000 * std::sin(2 * 3.14159265 * (330 + 110 * c) * i / rate));
            samples += std::string{char(v & 0xFF), char((v >> 8) & 0xFF)};
        }
    // The four dots hold the place of the RIFF size, which is filled in once the data length is
    // known.
    Bytes header = Of("RIFF....WAVEfmt ");
    auto put32 = [&header](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            header.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&header](uint16_t v)
    {
        header.push_back(static_cast<uint8_t>(v));
        header.push_back(static_cast<uint8_t>(v >> 8));
    };
    put32(16);
    put16(1);
    put16(static_cast<uint16_t>(channels));
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate * channels * 2));
    put16(static_cast<uint16_t>(channels * 2));
    put16(16);
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    put32(static_cast<uint32_t>(samples.size()));
    // The RIFF size leaves out its own first 8 bytes. For 2000 mono frames that is 44 - 8 + 4000 =
    // 4036.
    const uint32_t riff = static_cast<uint32_t>(header.size() - 8 + samples.size());
    std::memcpy(header.data() + 4, &riff, 4);
    {
        // The inner scope closes the file, so all of it is on disk before the encoder is started.
        std::ofstream out(wav, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
        out << samples;
    }
    const std::string command = "oggenc -Q -q 0 -o '" + ogg + "' '" + wav + "'";
    // A missing or failing encoder gives empty bytes; Seed still writes the file and the run goes
    // on with the other readers.
    if (std::system(command.c_str()) != 0) return {};
    return ReadFile(ogg);
}

void OggSeeds()
{
    Seed("ogg", "mono", EncodeOgg(1, 22050, 2000));
    Seed("ogg", "stereo", EncodeOgg(2, 44100, 3000));
    Seed("ogg", "three-channels", EncodeOgg(3, 8000, 500));
}

// ---- in-game readers

void ImageSeeds()
{
    // Six by four pixels of four bytes, 96 in all. The multiplier makes the bytes wrap past 255
    // (byte 7 is 259, stored as 3), so colour and alpha vary from pixel to pixel.
    Bytes rgba(6 * 4 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<uint8_t>(i * 37);
    Seed("image", "png", GD_EncodePNG(6, 4, rgba));
    Seed("image", "jpeg", EncodeGreyJPEG(6, 4, 90));
    Seed("image", "gif", EncodeGIF(6, 4, 1, 1, 3, 2, {1, 2, 3, 4, 5, 6}, 2));
}

// A small TrueType font: .notdef, space, 'A' (a curve), 'B' (a square), 'C' (a composite of 'B') and 'a'.
class CFontWriter
{
public:
    // Builds each table as its own byte string, then joins them behind a table directory. The
    // position of a glyph in the list is its glyph number, which loca, hmtx, the character map and
    // the composite all depend on, so reordering the list means changing those too.
    Bytes Build()
    {
        const std::vector<Bytes> glyphs = {
            Box(0, 0, 500, 700, true),  {}, Curve(), Box(50, 0, 450, 600, false), Composite(3, 40, 20),
            Box(60, 0, 400, 450, false)};
        Bytes glyf, loca;
        for (const Bytes& g : glyphs)
        {
            // Short offsets are stored halved, so every glyph must start on an even byte, which
            // the padding to four ensures. The first glyph takes 51 bytes, padded to 52, so glyph
            // 1 starts at 26. The space adds nothing, so glyph 2 also starts at 26, and equal
            // offsets mean an empty glyph.
            U16(loca, static_cast<uint16_t>(glyf.size() / 2));
            glyf.insert(glyf.end(), g.begin(), g.end());
            while (glyf.size() % 4 != 0)
                glyf.push_back(0);
        }
        // One entry more than there are glyphs: a glyph's length is the next offset minus its own,
        // so the last one needs an end.
        U16(loca, static_cast<uint16_t>(glyf.size() / 2));
        const uint16_t count = static_cast<uint16_t>(glyphs.size());

        Bytes head;
        U32(head, 0x00010000);
        U32(head, 0x00010000);
        U32(head, 0);
        U32(head, 0x5F0F3CF5);
        U16(head, 0x000B);
        U16(head, 1000);
        for (int i = 0; i < 4; ++i)
            U32(head, 0);
        // The font's bounding box. Negative values go through the cast as two's complement: -200
        // is stored as 0xFF38.
        for (int v : {0, -200, 600, 800})
            U16(head, static_cast<uint16_t>(v));
        U16(head, 0);
        U16(head, 8);
        U16(head, 2);
        U16(head, 0); // short offsets
        U16(head, 0);

        Bytes hhea;
        U32(hhea, 0x00010000);
        for (int v : {800, -200, 0, 600, 0, 0, 500, 1, 0, 0, 0, 0, 0, 0, 0})
            U16(hhea, static_cast<uint16_t>(v));
        // The number of full advance and bearing pairs in hmtx. It equals the glyph count, so the
        // loop below must write one pair for every glyph.
        U16(hhea, count);

        Bytes maxp;
        U32(maxp, 0x00010000);
        // Upper limits that the glyphs must keep to: .notdef has 7 points in 2 contours (limits 8
        // and 2), and the composite brings in 4 points and 1 contour from one component, one level
        // deep. A larger glyph needs larger numbers here.
        for (int v : {int(count), 8, 2, 4, 1, 2, 0, 0, 0, 0, 0, 0, 1, 1})
            U16(maxp, static_cast<uint16_t>(v));

        Bytes hmtx;
        for (uint16_t i = 0; i < count; ++i)
        {
            U16(hmtx, 600);
            U16(hmtx, 20);
        }

        // Format 4: ' ' -> 1, 'A'..'C' -> 2..4, 'a' -> 5.
        const std::vector<std::array<uint16_t, 3>> segments = {{0x20, 0x20, uint16_t(1 - 0x20)},
                                                               {0x41, 0x43, uint16_t(2 - 0x41)},
                                                               {0x61, 0x61, uint16_t(5 - 0x61)},
                                                               {0xFFFF, 0xFFFF, 1}};
        // Each segment is first code, last code and a delta added modulo 65536. For 'B', 0x42 + (2
        // - 0x41) gives 3. The format requires the closing 0xFFFF segment, whose delta of 1 wraps
        // to glyph 0.
        Bytes sub;
        const uint16_t segX2 = static_cast<uint16_t>(segments.size() * 2);
        U16(sub, 4);
        // A 14-byte header, 2 bytes of padding and four 2-byte values per segment: 48 bytes for
        // four segments.
        U16(sub, static_cast<uint16_t>(16 + segments.size() * 8));
        U16(sub, 0);
        U16(sub, segX2);
        // This and the next two values are binary search hints worked out for exactly four
        // segments. They must change with the number of segments.
        U16(sub, 8);
        U16(sub, 2);
        U16(sub, 0);
        for (const auto& s : segments)
            U16(sub, s[1]);
        // Required padding between the last codes and the first codes.
        U16(sub, 0);
        for (const auto& s : segments)
            U16(sub, s[0]);
        for (const auto& s : segments)
            U16(sub, s[2]);
        // A zero range offset means the glyph number comes from the delta alone, so no glyph array
        // follows.
        for (size_t i = 0; i < segments.size(); ++i)
            U16(sub, 0);
        Bytes cmap;
        U16(cmap, 0);
        U16(cmap, 1);
        U16(cmap, 3);
        U16(cmap, 1);
        // The subtable starts after the 4-byte header and one 8-byte record.
        U32(cmap, 12);
        cmap.insert(cmap.end(), sub.begin(), sub.end());

        Bytes name;
        const std::string family = "Fz";
        U16(name, 0);
        U16(name, 1);
        // The text starts after a 6-byte header and one 12-byte record. The record gives its
        // length in bytes, two per letter, so 4 for this name.
        U16(name, 18);
        for (int v : {3, 1, 0x409, 1, int(family.size() * 2), 0})
            U16(name, static_cast<uint16_t>(v));
        for (char c : family)
            U16(name, static_cast<uint16_t>(c));

        Bytes post;
        // Version 3 carries no glyph names, so the table is just this 32-byte header.
        U32(post, 0x00030000);
        for (int i = 0; i < 7; ++i)
            U32(post, 0);

        // The directory has to be in ascending order of tag, and iterating a std::map gives that
        // order.
        const std::map<std::string, Bytes> tables = {{"cmap", cmap}, {"glyf", glyf}, {"head", head},
                                                     {"hhea", hhea}, {"hmtx", hmtx}, {"loca", loca},
                                                     {"maxp", maxp}, {"name", name}, {"post", post}};
        Bytes font;
        U32(font, 0x00010000);
        U16(font, static_cast<uint16_t>(tables.size()));
        // Search hints for the directory: the largest power of two not above the 9 tables is 8, so
        // 8 * 16 = 128, its exponent 3, and 144 - 128 = 16 left over. The constants hold for 8 to
        // 15 tables.
        U16(font, 128);
        U16(font, 3);
        U16(font, static_cast<uint16_t>(tables.size() * 16 - 128));
        // Table data begins after the 12-byte header and the directory, at 156 for nine tables.
        // cmap is 60 bytes long, so glyf follows at 216.
        uint32_t offset = static_cast<uint32_t>(12 + tables.size() * 16);
        Bytes body;
        for (const auto& [tag, data] : tables)
        {
            font.insert(font.end(), tag.begin(), tag.end());
            U32(font, Checksum(data));
            U32(font, offset + static_cast<uint32_t>(body.size()));
            // The length is the unpadded one; the padding only brings the next table to a multiple
            // of four.
            U32(font, static_cast<uint32_t>(data.size()));
            body.insert(body.end(), data.begin(), data.end());
            while (body.size() % 4 != 0)
                body.push_back(0);
        }
        font.insert(font.end(), body.begin(), body.end());
        return font;
    }

private:
    // Font files are big-endian, unlike the WAV header and the debug packets, which put the low
    // byte first.
    static void U16(Bytes& out, uint16_t v)
    {
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    }
    static void U32(Bytes& out, uint32_t v)
    {
        U16(out, static_cast<uint16_t>(v >> 16));
        U16(out, static_cast<uint16_t>(v));
    }
    // Adds the data up as big-endian words, wrapping at 32 bits. Bytes past the end count as zero,
    // which matches the padding in the file: a single last byte 5 adds 0x05000000.
    static uint32_t Checksum(const Bytes& data)
    {
        uint32_t sum = 0;
        for (size_t i = 0; i < data.size(); i += 4)
        {
            uint32_t word = 0;
            for (size_t j = 0; j < 4; ++j)
                word = word << 8 | (i + j < data.size() ? data[i + j] : 0);
            sum += word;
        }
        return sum;
    }
    // A simple glyph of contours of (x, y, on-curve) points, with no instructions.
    static Bytes Simple(const std::vector<std::vector<std::array<int, 3>>>& contours)
    {
        // The starting values lie outside any coordinate used here, so the first point replaces
        // all four.
        int xMin = 1 << 15, yMin = 1 << 15, xMax = -(1 << 15), yMax = -(1 << 15);
        for (const auto& contour : contours)
            for (const auto& p : contour)
            {
                xMin = std::min(xMin, p[0]);
                yMin = std::min(yMin, p[1]);
                xMax = std::max(xMax, p[0]);
                yMax = std::max(yMax, p[1]);
            }
        Bytes g;
        U16(g, static_cast<uint16_t>(contours.size()));
        for (int v : {xMin, yMin, xMax, yMax})
            U16(g, static_cast<uint16_t>(v));
        // Each contour is given by the index of its last point, counted across the whole glyph:
        // contours of 4 and 3 points give 3 and 6.
        int end = -1;
        for (const auto& contour : contours)
        {
            end += static_cast<int>(contour.size());
            U16(g, static_cast<uint16_t>(end));
        }
        U16(g, 0);
        // Only the on-curve bit is set. With the short and repeat bits clear, every point has its
        // own flag and a full 16-bit step on each axis.
        for (const auto& contour : contours)
            for (const auto& p : contour)
                g.push_back(p[2] != 0 ? 1 : 0);
        // All x steps come first, then all y steps. Each is relative to the point before, also
        // from one contour to the next, so last is reset only per axis. For 'B' the x steps are
        // 50, 0, 400, 0 and the y steps 0, 600, 0, -600.
        for (int axis = 0; axis < 2; ++axis)
        {
            int last = 0;
            for (const auto& contour : contours)
                for (const auto& p : contour)
                {
                    U16(g, static_cast<uint16_t>(p[axis] - last));
                    last = p[axis];
                }
        }
        return g;
    }
    // The outer contour runs clockwise and the inner triangle the other way round, so the triangle
    // is cut out as a hole. The inset of 50 needs a box more than 100 units wide and high.
    static Bytes Box(int x0, int y0, int x1, int y1, bool hollow)
    {
        std::vector<std::vector<std::array<int, 3>>> contours = {{{x0, y0, 1}, {x0, y1, 1}, {x1, y1, 1}, {x1, y0, 1}}};
        if (hollow) contours.push_back({{x0 + 50, y0 + 50, 1}, {x1 - 50, y0 + 50, 1}, {x1 - 50, y1 - 50, 1}});
        return Simple(contours);
    }
    // On-curve and off-curve points alternate, giving two quadratic curves between (0,0) and
    // (500,0).
    static Bytes Curve() { return Simple({{{0, 0, 1}, {250, 900, 0}, {500, 0, 1}, {250, 200, 0}}}); }
    // A contour count of -1 (0xFFFF) marks a composite. The bounds are those of 'B' shifted by the
    // offset, (90,20) to (490,620) for 40 and 20, so they are right only while the glyph passed in
    // is that box.
    static Bytes Composite(uint16_t glyph, int dx, int dy)
    {
        Bytes g;
        U16(g, 0xFFFF);
        for (int v : {50 + dx, dy, 450 + dx, 600 + dy})
            U16(g, static_cast<uint16_t>(v));
        U16(g, 0x0003); // word arguments, x and y offsets
        U16(g, glyph);
        U16(g, static_cast<uint16_t>(dx));
        U16(g, static_cast<uint16_t>(dy));
        return g;
    }
};

void FontSeeds()
{
    Seed("font", "small-ttf", CFontWriter().Build());
}

// Runs as the callback of ReaderFeed_InGame, as game_save needs a running game. The context is the
// Bytes that receives the saved file.
void SaveGame(void* context)
{
    // A world with a few kinds of values, saved as the game saves it.
    ReaderFeed_Call("ds_list_create", {});
    ReaderFeed_Call("game_save", {"seed.sav"});
    *static_cast<Bytes*>(context) = ReadFile(SaveFile("seed.sav"));
}

void SavedGameSeeds()
{
    Bytes saved;
    ReaderFeed_InGame(SaveGame, &saved);
    Seed("saved-game", "seed-game", saved);
}

// A header of four little-endian words, then the arguments. The third word is the length of the
// whole packet, header included: 16 for a bare command, 24 with two argument words.
Bytes Packet(uint32_t command, const Bytes& arguments = {})
{
    Bytes b;
    auto put = [&b](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(DEBUG_MAGIC);
    put(DEBUG_REQUEST_WORD);
    put(static_cast<uint32_t>(16 + arguments.size()));
    put(command);
    b.insert(b.end(), arguments.begin(), arguments.end());
    return b;
}

// Lays out each word low byte first, as Packet does. The cast to unsigned keeps the bit pattern of
// negative values.
Bytes Words(std::initializer_list<int32_t> words)
{
    Bytes b;
    for (int32_t w : words)
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i)));
    return b;
}

// The instances packet shows the layout of a list: the count 2, then two ids. The batch packet
// holds two commands with their arguments but without headers of their own.
void DebugSeeds()
{
    // One packet of each command with arguments naming what the seed game and the feed set up; then all in a row.
    const std::vector<std::pair<std::string, Bytes>> packets = {
        {"status", Packet(DEBUG_CMD_STATUS, Words({7, 1}))},
        {"structure", Packet(DEBUG_CMD_GAME_STRUCTURE)},
        {"pause-resume", Packet(DEBUG_CMD_PAUSE)},
        {"step", Packet(DEBUG_CMD_STEP, Words({1}))},
        {"instances", Packet(DEBUG_CMD_INSTANCES, Words({2, 100001, 100002}))},
        {"objects", Packet(DEBUG_CMD_OBJECTS, Words({2, 0, 1}))},
        {"breakpoints", Packet(DEBUG_CMD_BREAKPOINTS, Words({1, 0, 0, 8, 0}))},
        {"watches", Packet(DEBUG_CMD_WATCHES, Words({1, 0}))},
        {"game-state", Packet(DEBUG_CMD_GAME_STATE, Words({1}))},
        {"arrays", Packet(DEBUG_CMD_ARRAYS, Words({1, 0, 0, 0, 0}))},
        {"data-structures", Packet(DEBUG_CMD_DATA_STRUCTURES, Words({3, 1, 0, 0, 0, 2, 0, 0, 0, 6, 0, 0, 0}))},
        {"buffers", Packet(DEBUG_CMD_BUFFERS, Words({1, 0, 0}))},
        {"set-value", Packet(DEBUG_CMD_SET_VALUE, Words({1, 0, 0, 0, 1, 2, 0x41, 0}))},
        {"textures", Packet(DEBUG_CMD_TEXTURES, Words({0}))},
        {"batch", Packet(DEBUG_CMD_BATCH, Words({2, DEBUG_CMD_STATUS, 7, 1, DEBUG_CMD_INSTANCES, 1, 100001}))},
        {"ping", Packet(DEBUG_CMD_PING)},
        {"debug-file", Packet(DEBUG_CMD_DEBUG_FILE)},
    };
    Bytes all;
    for (const auto& [name, packet] : packets)
    {
        Seed("debug-packets", name, packet);
        all.insert(all.end(), packet.begin(), packet.end());
    }
    // The row contains a pause, so it ends with a resume.
    const Bytes resume = Packet(DEBUG_CMD_RESUME);
    all.insert(all.end(), resume.begin(), resume.end());
    Seed("debug-packets", "all", all);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // Made absolute before the set-up and the seeders run, so the output folder does not depend on
    // the working directory staying the same.
    s_out = fs::absolute(argv[1]).string();
    // Must come before the seeders, which need the built-ins registered and the scratch folder in
    // place.
    ReaderFeed_Setup();
    IniSeeds();
    JsonSeeds();
    CsvSeeds();
    DefaultsSeeds();
    GamepadSeeds();
    BufferSeeds();
    ZipSeeds();
    PlaybackSeeds();
    OggSeeds();
    ImageSeeds();
    FontSeeds();
    SavedGameSeeds();
    DebugSeeds();
    std::printf("%d seeds written\n", s_written);
    return 0;
}
