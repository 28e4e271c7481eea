// Text and binary file slots: line endings, byte-order marks, reading by string, line and number, the slot limit,
// write-back on close and at shutdown, and the older one-file family.
#include "File/FileFixture.h"

#include "Files/IO/LoadSaveFOpen.h"

namespace
{

using TextFiles = FileTest;

TEST_F(TextFiles, WritesCarriageReturnBeforeLoneLineFeedsAndOnlyOnClose)
{
    const double file = Real("file_text_open_write", {std::string("out/a.txt")});
    ASSERT_EQ(file, 1);
    // The text mixes both line endings: the lone line feed after "one" gains a carriage return,
    // while the pair after "two" must not get a second one.
    Run("file_text_write_string", {file, std::string("one\ntwo\r\nthree")});
    Run("file_text_writeln", {file});
    Run("file_text_write_real", {file, 0.5});
    // Writes stay in memory until the slot is closed, so no file exists yet.
    EXPECT_EQ(CTempSaveArea::Read(InSave("out/a.txt")), "<missing>");
    Run("file_text_close", {file});
    // The line end from file_text_writeln is a full pair, and a real is followed by a space that
    // keeps it apart from whatever is written next.
    EXPECT_EQ(CTempSaveArea::Read(InSave("out/a.txt")), "one\r\ntwo\r\nthree\r\n0.5 ");
}

TEST_F(TextFiles, ReadsStringsLinesAndNumbersAndSkipsTheByteOrderMark)
{
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows: the "f" of "first" would otherwise become part of \xBF.
    CTempSaveArea::Write(InSave("in.txt"), "\xEF\xBB\xBF"
                                           "first\r\nsecond\n 12.5e1x");
    const double file = Real("file_text_open_read", {std::string("in.txt")});
    ASSERT_GE(file, 1);
    EXPECT_EQ(Text("file_text_read_string", {file}), "first");
    // Reading a string stops in front of the line end, so the end-of-line check holds and the next
    // file_text_readln returns just the "\r\n" that was left.
    EXPECT_EQ(Real("file_text_eoln", {file}), 1);
    EXPECT_EQ(Text("file_text_readln", {file}), "\r\n");
    EXPECT_EQ(Text("file_text_readln", {file}), "second\n");
    // The leading space is skipped and the exponent counts, so 12.5e1 gives 125. Reading stops at
    // the "x", which the next string read picks up.
    EXPECT_EQ(Real("file_text_read_real", {file}), 125);
    EXPECT_EQ(Text("file_text_read_string", {file}), "x");
    EXPECT_EQ(Real("file_text_eof", {file}), 1);
    EXPECT_EQ(Text("file_text_readln", {file}), "");
    Run("file_text_close", {file});

    // The binary form reads the mark.
    const double bin = Real("file_bin_open", {std::string("in.txt"), 0.0});
    ASSERT_GE(bin, 1);
    EXPECT_EQ(Real("file_bin_read_byte", {bin}), 0xEF);
    // The size covers the raw bytes: 3 for the mark, 7 for "first\r\n", 7 for "second\n" and 8 for
    // the last line make 25.
    EXPECT_EQ(Real("file_bin_size", {bin}), 25);
    EXPECT_EQ(Real("file_bin_position", {bin}), 1);
    Run("file_bin_close", {bin});
}

TEST_F(TextFiles, ReadsFromTheSaveAreaFirstThenTheGameFolderAndAppendsIntoTheSaveArea)
{
    CTempSaveArea::Write(InGame("notes.txt"), "bundle\n");
    const double read = Real("file_text_open_read", {std::string("notes.txt")});
    EXPECT_EQ(Text("file_text_readln", {read}), "bundle\n");
    Run("file_text_close", {read});

    // The save area has no copy yet, so appending starts from the game folder's text and the whole
    // result goes into the save area. The bundled file stays as it was.
    const double append = Real("file_text_open_append", {std::string("notes.txt")});
    Run("file_text_write_string", {append, std::string("more")});
    Run("file_text_close", {append});
    EXPECT_EQ(CTempSaveArea::Read(InSave("notes.txt")), "bundle\nmore");
    EXPECT_EQ(CTempSaveArea::Read(InGame("notes.txt")), "bundle\n");
    EXPECT_EQ(Real("file_text_open_read", {std::string("missing.txt")}), -1);
}

TEST_F(TextFiles, TheThirtySecondFileIsRefused)
{
    ErrorCapture errors;
    // Handles run from 1 to 31, and the files are left open on purpose, since closing one would
    // free its slot for the next open.
    for (int i = 1; i <= 31; ++i)
        EXPECT_EQ(Real("file_text_open_write", {"f" + std::to_string(i) + ".txt"}), i);
    EXPECT_EQ(Real("file_text_open_write", {std::string("f32.txt")}), -1);
    EXPECT_TRUE(errors.Contains("Cannot open another file (maximum exceeded)."));
    // Every form that takes a text slot is refused alike.
    errors.Clear();
    EXPECT_EQ(Real("file_text_open_from_string", {std::string("a")}), -1);
    EXPECT_TRUE(errors.Contains("Cannot open another file (maximum exceeded)."));
    EXPECT_EQ(Real("file_text_open_append", {std::string("f33.txt")}), -1);
    // Binary files have slots of their own: 31 more can be opened while every text slot is still
    // taken.
    for (int i = 1; i <= 31; ++i)
        EXPECT_EQ(Real("file_bin_open", {"b" + std::to_string(i) + ".bin", 1.0}), i);
    EXPECT_EQ(Real("file_bin_open", {std::string("b32.bin"), 1.0}), -1);
}

TEST_F(TextFiles, SlotChecksReportAndDoNothing)
{
    ErrorCapture errors;
    Run("file_text_readln", {5.0});
    EXPECT_TRUE(errors.Contains("File is not opened for reading."));
    // Slot 0 is no valid handle, and 40 below lies past the last slot, while 5 and 3 are in range
    // but not open. These cases are reported without setting the abort flag.
    Run("file_text_write_string", {0.0, std::string("x")});
    EXPECT_TRUE(errors.Contains("File not opened for writing."));
    Run("file_text_close", {40.0});
    EXPECT_TRUE(errors.Contains("Trying to close text file that has not been opened."));
    Run("file_bin_close", {3.0});
    EXPECT_TRUE(errors.Contains("Trying to close unopened file."));
    Run("file_bin_rewrite", {3.0});
    EXPECT_TRUE(errors.Contains("Trying to rewrite unopened file."));
    EXPECT_FALSE(g_bErrorAbort);
}

TEST_F(TextFiles, BinaryModesDecideReadingAndWriting)
{
    CTempSaveArea::Write(InSave("data.bin"), std::string("\x01\x02", 2));
    ErrorCapture errors;
    // Mode 5 opens the file but permits neither direction: a read reports an error and gives 0,
    // and the written 9 never reaches the file.
    const double other = Real("file_bin_open", {std::string("data.bin"), 5.0});
    EXPECT_EQ(Real("file_bin_read_byte", {other}), 0);
    EXPECT_TRUE(errors.Contains("Error reading byte."));
    Run("file_bin_write_byte", {other, 9.0});
    Run("file_bin_close", {other});
    EXPECT_EQ(CTempSaveArea::Read(InSave("data.bin")), std::string("\x01\x02", 2));

    const double both = Real("file_bin_open", {std::string("data.bin"), 2.0});
    Run("file_bin_seek", {both, 1.0});
    // Only the low byte is stored: 321 is 0x141, so 0x41 is written at position 1. The 7 that
    // follows goes past the old end and makes the file three bytes long.
    Run("file_bin_write_byte", {both, 321.0});
    Run("file_bin_write_byte", {both, 7.0});
    Run("file_bin_close", {both});
    EXPECT_EQ(CTempSaveArea::Read(InSave("data.bin")), std::string("\x01\x41\x07", 3));

    const double rewrite = Real("file_bin_open", {std::string("data.bin"), 0.0});
    // The file was opened with mode 0, for reading, but a rewrite empties it and lets the next
    // byte be written. Byte 66 is "B", which is then the whole file.
    Run("file_bin_rewrite", {rewrite});
    Run("file_bin_write_byte", {rewrite, 66.0});
    Run("file_bin_close", {rewrite});
    EXPECT_EQ(CTempSaveArea::Read(InSave("data.bin")), "B");
}

TEST_F(TextFiles, OpenFilesAreWrittenBackAtShutdown)
{
    const double text = Real("file_text_open_write", {std::string("left open.txt")});
    Run("file_text_write_string", {text, std::string("kept")});
    const double bin = Real("file_bin_open", {std::string("left.bin"), 1.0});
    Run("file_bin_write_byte", {bin, 65.0});
    // Stands in for the closes a script left out. Buffered text and bytes would be lost without
    // it, as they reach the disk only when a file is closed.
    File_CloseAll();
    EXPECT_EQ(CTempSaveArea::Read(InSave("left open.txt")), "kept");
    EXPECT_EQ(CTempSaveArea::Read(InSave("left.bin")), "A");
}

TEST_F(TextFiles, FromStringReadsTheTextAndWritesNothing)
{
    const double file = Real("file_text_open_from_string", {std::string("a b\nc")});
    EXPECT_EQ(Text("file_text_read_string", {file}), "a b");
    // Text from a string keeps its line ends as they are; no carriage return is added as it is
    // when a text file is written.
    EXPECT_EQ(Text("file_text_readln", {file}), "\n");
    EXPECT_EQ(Text("file_text_readln", {file}), "c");
    Run("file_text_close", {file});
    EXPECT_EQ(Real("file_text_open_from_string", {3.0}), -1);
}

TEST_F(TextFiles, TheOlderFamilyWritesIntoTheSaveAreaAndReadsBack)
{
    Run("file_open_write", {std::string("old/one.txt")});
    Run("file_write_string", {std::string("line")});
    Run("file_writeln");
    Run("file_write_real", {2.5});
    Run("file_close");
    // This family ends a line with a bare line feed and pads a real to ten characters with four
    // decimals: four spaces and the six characters of 2.5000.
    EXPECT_EQ(CTempSaveArea::Read(InSave("old/one.txt")), "line\n    2.5000");

    Run("file_open_read", {std::string("old/one.txt")});
    EXPECT_EQ(Text("file_read_string"), "line");
    // The string read above left the line feed in place; reading a number skips it along with the
    // padding spaces.
    EXPECT_EQ(Real("file_read_real"), 2.5);
    Run("file_close");

    ErrorCapture errors;
    Run("file_readln");
    EXPECT_TRUE(errors.Contains("File not opened for reading."));
}

TEST_F(TextFiles, TheOlderFamilyReadsLinesNumbersAndTheEndAndAppends)
{
    // With no copy in the save area the file is read from the game folder.
    CTempSaveArea::Write(InGame("old/two.txt"), "alpha\r\nbeta\nx 7");
    Run("file_open_read", {std::string("old/two.txt")});
    EXPECT_EQ(Text("file_read_string"), "alpha"); // the carriage return is read, not kept
    EXPECT_EQ(Text("file_readln"), "\n");
    EXPECT_EQ(Text("file_readln"), "beta\n");
    EXPECT_EQ(Real("file_eof"), 0);
    // The failed number read moves past the blanks at most and leaves the "x" unread, so the
    // string read after it still gets "x 7".
    EXPECT_EQ(Real("file_read_real"), 0); // no number here reads as 0
    EXPECT_EQ(Text("file_read_string"), "x 7");
    EXPECT_EQ(Real("file_eof"), 1);
    Run("file_close");

    // Appending writes a new copy into the save area, which is read from then on; the game folder keeps its file.
    Run("file_open_append", {std::string("old/two.txt")});
    Run("file_write_string", {std::string("more")});
    Run("file_write_real", {-1.5});
    Run("file_close");
    // Unlike file_text_open_append, this append does not bring over the game folder's text: the
    // new copy holds only what was written.
    EXPECT_EQ(CTempSaveArea::Read(InSave("old/two.txt")), "more   -1.5000");
    // The save area now has a copy, so this time the new text goes after its contents.
    Run("file_open_append", {std::string("old/two.txt")});
    Run("file_writeln");
    Run("file_write_string", {std::string("end")});
    // Opening another file closes this one, which keeps what was written.
    Run("file_open_read", {std::string("old/two.txt")});
    EXPECT_EQ(Text("file_readln"), "more   -1.5000\n");
    EXPECT_EQ(Text("file_read_string"), "end");
    Run("file_close");
    EXPECT_EQ(CTempSaveArea::Read(InGame("old/two.txt")), "alpha\r\nbeta\nx 7");
}

TEST_F(TextFiles, TheOlderFamilyReportsReadingAndWritingTheWrongWay)
{
    ErrorCapture errors;
    // A file that is nowhere opens nothing.
    Run("file_open_read", {std::string("old/none.txt")});
    // A refused call gives -999 through Real, which sets it apart from the 0 of a successful open
    // with no number to read.
    EXPECT_EQ(Real("file_read_real"), -999);
    EXPECT_TRUE(errors.Contains("File not opened for reading.")) << errors.Text();
    // Each row pairs a call with the message it must report when the file is open the other way.
    // The wording for file_eof differs slightly from that of the read calls.
    const struct
    {
        const char* name;
        std::vector<FileArg> args;
        const char* message;
    } whileReading[] =
        {
            {"file_write_string", {std::string("x")}, "File not opened for writing."},
            {"file_write_real", {1.0}, "File not opened for writing."},
            {"file_writeln", {}, "File not opened for writing."},
        },
      whileWriting[] = {
          {"file_read_string", {}, "File not opened for reading."},
          {"file_read_real", {}, "File not opened for reading."},
          {"file_readln", {}, "File not opened for reading."},
          {"file_eof", {}, "File is not opened for reading."},
      };
    CTempSaveArea::Write(InSave("old/kept.txt"), "kept");
    Run("file_open_read", {std::string("old/kept.txt")});
    for (const auto& row : whileReading)
    {
        // Cleared for each row, so a message left by an earlier call cannot satisfy the check.
        errors.Clear();
        Run(row.name, row.args);
        EXPECT_TRUE(errors.Contains(row.message)) << row.name << ": " << errors.Text();
    }
    Run("file_close");
    EXPECT_EQ(CTempSaveArea::Read(InSave("old/kept.txt")), "kept");
    Run("file_open_write", {std::string("old/new.txt")});
    for (const auto& row : whileWriting)
    {
        errors.Clear();
        EXPECT_EQ(Real(row.name, row.args), -999) << row.name;
        EXPECT_TRUE(errors.Contains(row.message)) << row.name << ": " << errors.Text();
    }
    Run("file_close");
    // The refused reads did not disturb the open file: closing it still creates the file, with
    // nothing in it.
    EXPECT_EQ(CTempSaveArea::Read(InSave("old/new.txt")), "");
}

TEST_F(TextFiles, HandlesReadRealsAndSeekLikeTheRunner)
{
    const std::string bytes = "  -3.25 7";
    SFileHandle* handle = LoadSave_FOpenBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    double value = 0;
    // The result counts the number's own characters, 5 for "-3.25". The two spaces before it are
    // skipped without being counted but do move the position, hence 7 below.
    EXPECT_EQ(LoadSave_FReadReal(handle, &value), 5);
    EXPECT_EQ(value, -3.25);
    EXPECT_EQ(LoadSave_FTell(handle), 7);
    // From the end, the offset counts backward: 9 bytes minus 2 is 7, where the C library's fseek
    // would go to 11. An unknown origin, such as the 9 below, leaves the position alone.
    EXPECT_EQ(LoadSave_FSeek(handle, 2, 2), 7);
    EXPECT_EQ(LoadSave_FSeek(handle, 5, 9), 7);
    LoadSave_FSeek(handle, 0, 2);
    EXPECT_EQ(LoadSave_FGetC(handle), -1);
    // A read at the end still moves the position on by one, from 9 to 10.
    EXPECT_EQ(LoadSave_FTell(handle), 10);
    // With nothing left to read the count is 0, and the output is set to 0 instead of keeping
    // -3.25.
    EXPECT_EQ(LoadSave_FReadReal(handle, &value), 0);
    EXPECT_EQ(value, 0);
    LoadSave_FClose(handle);
}

} // namespace

// The older family reads at most 1023 characters at a time; the rest of the line comes with the next read.
TEST_F(TextFiles, TheOlderFamilyReadsAtMost1023CharactersAtATime)
{
    CTempSaveArea::Write(InGame("old/long.txt"), std::string(1500, 'a') + "\n" + std::string(1030, 'b') + "\n");
    Run("file_open_read", {std::string("old/long.txt")});
    // The 1500 characters come in two pieces, 1023 and then 477.
    EXPECT_EQ(Text("file_read_string"), std::string(1023, 'a'));
    EXPECT_EQ(Text("file_read_string"), std::string(477, 'a'));
    EXPECT_EQ(Text("file_readln"), std::string(1023, 'b'));
    // Of 1030 characters 7 are left after the first 1023, and only this last piece carries the
    // line feed.
    EXPECT_EQ(Text("file_readln"), std::string(7, 'b') + "\n");
    // All characters are consumed, but the end shows only after a read has run into it, so a loop
    // on file_eof gets one more, empty, line.
    EXPECT_EQ(Real("file_eof"), 0);
    EXPECT_EQ(Text("file_readln"), "");
    EXPECT_EQ(Real("file_eof"), 1);
    Run("file_close");
}
