// Every whole-file write into the save area that fails is reported with the system's reason, whatever stops it: a
// folder that cannot be written or searched, a link that loops, or a name that may not be written there (outside
// the save area, or through a link that leads out), which fails as the empty path it maps to does.
#include "File/FileFixture.h"

#include "Files/IO/Mac/LoadSave.h"

#include <functional>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace
{

// Runs the code on a thread of its own on which the permission bits hold even for root: the thread gives up the
// capabilities that pass them over (capabilities belong to each thread; the rest of the process keeps them).
void WriteFailures_WithPermissionBits(const std::function<void()>& run)
{
    std::thread thread(
        [&run]
        {
            __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct data[2] = {};
            if (syscall(SYS_capget, &header, data) == 0)
            {
                data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
                syscall(SYS_capset, &header, data);
            }
            run();
        });
    thread.join();
}

class WriteFailures : public FileTest
{
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        const std::string save = m_area->SaveFolder();
        std::filesystem::create_directories(save + "readonly");
        std::filesystem::create_directories(save + "locked");
        chmod((save + "readonly").c_str(), 0555);
        chmod((save + "locked").c_str(), 0000);
        std::filesystem::create_directory_symlink(m_area->Root(), save + "linkdir");
        std::filesystem::create_directory_symlink(save + "loop", save + "loop");
    }
    void TearDown() override
    {
        // Opened again so that the scratch folders can be removed.
        chmod(InSave("locked").c_str(), 0755);
        chmod(InSave("readonly").c_str(), 0755);
        FileTest::TearDown();
    }
};

TEST_F(WriteFailures, EveryRefusedWriteIsReportedWithTheSystemsReason)
{
    const struct
    {
        std::string name;
        const char* reason;
    } cases[] = {
        {"readonly/slot.sav", "Permission denied"},        {"locked/slot.sav", "Permission denied"},
        {"locked/deeper/slot.sav", "Permission denied"},   {"loop/slot.sav", "Too many levels of symbolic links"},
        {"linkdir/slot.sav", "No such file or directory"}, {"../../outside.sav", "No such file or directory"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string expected = std::string("_WriteFile: ") + c.reason + "\n";
        bool written = true;
        std::string text;
        testing::internal::CaptureStderr();
        WriteFailures_WithPermissionBits([&] { written = LoadSave_WriteSaveFile(c.name.c_str(), "save", 4); });
        std::string report = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(written);
        EXPECT_EQ(report, expected);

        // The same through the script side: an ini written back when it is closed.
        testing::internal::CaptureStderr();
        WriteFailures_WithPermissionBits(
            [&]
            {
                Run("ini_open", {c.name});
                Run("ini_write_string", {std::string("s"), std::string("k"), std::string("v")});
                text = Text("ini_close");
            });
        report = testing::internal::GetCapturedStderr();
        EXPECT_EQ(text, "[s]\r\nk=\"v\"\r\n");
        EXPECT_NE(report.find(expected), std::string::npos) << report;
    }
    chmod(InSave("locked").c_str(), 0755);
    EXPECT_EQ(Outside(), m_before);
    EXPECT_FALSE(std::filesystem::exists(InSave("readonly/slot.sav")));
    EXPECT_FALSE(std::filesystem::exists(InSave("locked/slot.sav")));
}

} // namespace
