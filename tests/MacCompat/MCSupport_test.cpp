/*
 * Checks three small services: repeating timers, the application bundle with its property list,
 * and the stored user defaults. The timer is given its times as plain numbers, so nothing waits on
 * a clock. The defaults go through a real file in a temporary directory, while one bundle test
 * reads the application bundle in the build directory and needs it built first.
 */
#include "MacCompat/MCBundle.h"
#include "MacCompat/MCTimer.h"
#include "MacCompat/MCUserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

TEST(MCTimer, FiresWhenDueAndDropsMissedFires)
{
    int fired = 0;
    MCTimer timer;
    timer.interval = 0.5;
    timer.nextFire = 10.0;
    timer.action = [&] { ++fired; };
    EXPECT_FALSE(MCTimer_TakeDue(timer, 9.9));
    EXPECT_TRUE(MCTimer_TakeDue(timer, 10.0));
    EXPECT_DOUBLE_EQ(timer.nextFire, 10.5);
    // The next fire counts from the time passed in, not from the missed one: 13.2 + 0.5 = 13.7.
    // The fires due from 10.5 to 13.0 collapse into this one.
    EXPECT_TRUE(MCTimer_TakeDue(timer, 13.2));
    EXPECT_DOUBLE_EQ(timer.nextFire, 13.7) << "a late loop does not fire the missed intervals in a burst";
    EXPECT_FALSE(MCTimer_TakeDue(timer, 13.3));
    // An invalid timer is not due even long after its nextFire of 13.7.
    timer.valid = false;
    EXPECT_FALSE(MCTimer_TakeDue(timer, 100.0));
}

TEST(MCBundle, ParsesInfoPlistKeys)
{
    // Values of every kind used here are kept as text, so true becomes "true" and 7 becomes "7",
    // with XML entities decoded.
    auto info = MCBundle_ParseInfoPlist(R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
  <key>CFBundleIdentifier</key><string>org.tkg.test</string>
  <key>Nested</key><dict><key>Inner</key><string>x</string></dict>
  <key>TKMacUseRetina</key>
  <true/>
  <key>Escaped</key><string>a &amp; &lt;b&gt;</string>
  <key>Count</key><integer>7</integer>
</dict></plist>)");
    EXPECT_EQ(info["CFBundleIdentifier"], "org.tkg.test");
    EXPECT_EQ(info["TKMacUseRetina"], "true");
    EXPECT_EQ(info["Escaped"], "a & <b>");
    EXPECT_EQ(info["Count"], "7");
    // A nested dictionary leaves its own key at the top level, but its inner keys must not leak
    // out. count is used because indexing would add the missing key.
    EXPECT_EQ(info.count("Inner"), 0u);
    EXPECT_EQ(info.count("Nested"), 1u);
}

TEST(MCBundle, TheBuiltBundleCarriesItsKeysAndResources)
{
    // Test programs live in <build>/tests/.
    const char* env = std::getenv("TK_BUILD_DIR");
    // Without the variable the build directory is found from the running program: the first
    // parent_path gives tests, the second the build directory.
    std::string build = env != nullptr
                            ? std::string(env)
                            : std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string();
    std::string bundlePath = build + "/Kestrova.app";
    MCBundle bundle = MCBundle::ForExecutable(bundlePath + "/Contents/MacOS/Kestrova");
    EXPECT_EQ(bundle.BundlePath(), bundlePath);
    EXPECT_EQ(bundle.BundleIdentifier(), "org.tkg.kestrova");
    EXPECT_FALSE(bundle.ShortVersionString().empty());
    EXPECT_TRUE(bundle.HasInfoKey("TKMacSteamId"));
    EXPECT_TRUE(bundle.HasInfoKey("TKMacUseRetina"));
    EXPECT_EQ(bundle.PathForResource("splash", "png"), bundlePath + "/Contents/Resources/splash.png");
    EXPECT_EQ(bundle.PathForResource("missing", "png"), "");

    // A program outside a bundle gets its own directory as the bundle path and has no keys.
    MCBundle loose = MCBundle::ForExecutable("/opt/tools/program");
    EXPECT_EQ(loose.BundlePath(), "/opt/tools");
    EXPECT_FALSE(loose.HasInfoKey("CFBundleIdentifier"));
}

TEST(MCUserDefaults, ValuesSurviveAWriteAndRead)
{
    // The process id keeps test programs running at the same time out of each other's files. The
    // directory is not made here, so saving has to work without it.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tk_defaults_" + std::to_string(getpid()));
    // Must be set before PathForIdentifier, whose result depends on it.
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    std::string path = MCUserDefaults::PathForIdentifier("org.tkg.test");
    EXPECT_EQ(path, (dir / "org.tkg.test" / "defaults").string());
    {
        // This object is gone before the second one opens the path, so the values read below come
        // from the file.
        MCUserDefaults defaults(path);
        defaults.SetString("name", "two\nlines \\ here");
        defaults.SetInteger("width", 640);
        defaults.SetBool("full", true);
        // A key containing "=" is not stored, yet Synchronize still succeeds for the others.
        defaults.SetString("bad=key", "x");
        ASSERT_TRUE(defaults.Synchronize());
    }
    MCUserDefaults again(path);
    EXPECT_EQ(again.StringForKey("name").value_or(""), "two\nlines \\ here");
    EXPECT_EQ(again.IntegerForKey("width"), 640);
    EXPECT_TRUE(again.BoolForKey("full"));
    EXPECT_FALSE(again.StringForKey("bad=key").has_value());
    EXPECT_EQ(again.IntegerForKey("missing"), 0);
    unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(dir);
}

} // namespace
