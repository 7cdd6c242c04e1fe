/*
 * Loads settings from real files in a temporary folder and checks the values, the text printed and
 * what is left on disk. The fixture points XDG_CONFIG_HOME into that folder; tests prepare the
 * path and load through loadQuietly, except that the unreadable-file test loads in a child
 * process. Environment, current directory and standard output belong to the whole process, so
 * these tests must not run side by side in threads. The last test uses no fixture and checks
 * number parsing alone.
 */
#include "app/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Differs from the built-in 1024 x 768, so a result shows whether the size came from the screen or
// from the defaults.
const ScreenSize screen{1600, 900};
ScreenSize fixedScreen() { return screen; }

// Binary mode keeps CR LF visible to the comparisons. A file that cannot be opened reads as an
// empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Points XDG_CONFIG_HOME at a fresh folder for one test and restores it afterwards.
class SettingsFolder : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        hadOld = old != nullptr;
        if (old)
            oldValue = old;
        // A writable array, because mkdtemp replaces the X characters in place. The folder it
        // makes is open to its owner only.
        char pattern[] = "/tmp/tindlebay-settings-XXXXXX";
        root = mkdtemp(pattern);
        // Only the name is set here. The folder itself is not created, so a load has to cope with
        // a missing config folder unless writeSettings made it first.
        config = root + "/config";
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    void TearDown() override {
        if (hadOld)
            setenv("XDG_CONFIG_HOME", oldValue.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::system(("rm -rf '" + root + "'").c_str());
    }
    std::string folder() const { return config + "/Vantlow"; }
    std::string file() const { return folder() + "/Vantlow.conf"; }
    // mkdir makes one level at a time, so the parent comes first. On later calls in the same test
    // both fail because the folders exist, which is harmless, and the file is truncated and
    // written anew.
    void writeSettings(const std::string& content) {
        mkdir(config.c_str(), 0700);
        mkdir(folder().c_str(), 0700);
        std::ofstream(file(), std::ios::binary) << content;
    }
    // Each call replaces output, so a test must check the text of one load before it starts the
    // next.
    Settings loadQuietly() {
        Settings settings;
        testing::internal::CaptureStdout();
        settings.load(fixedScreen);
        output = testing::internal::GetCapturedStdout();
        return settings;
    }

    std::string root;
    std::string config;
    std::string output;
    bool hadOld = false;
    std::string oldValue;
};

// One file content and the complete record expected after loading it, untouched defaults included.
struct FileCase {
    const char* name;
    std::string content;
    int width, height, antialiasing;
    bool fullscreen, noSound, noMusic;
    std::string audioApi;
};

const std::string longLine(10000, 'x');

// A key that is missing or has no usable value keeps the default: 1024, 768, 6, true, false,
// false, DirectSound. The character after the key is dropped unseen, so "w800" loses its 8 and
// reads "00", giving width 0. The binary case passes its length of 12 because the text starts with
// a zero byte, which would otherwise end it at once.
const FileCase fileCases[] = {
    {"empty file", "", 1024, 768, 6, true, false, false, "DirectSound"},
    {"default file", "w 1600\r\nh 900\r\na 0\r\nf 1\r\nns 0\r\nnm 0\r\naa DirectSound\r\n", 1600, 900, 0, true, false,
     false, "DirectSound"},
    {"lone LF endings, any order", "aa ALSA\nf 0\nh 480\nw 640\n", 640, 480, 6, false, false, false, "ALSA"},
    {"CR LF leaves no CR in the name", "aa ASIO\r\n", 1024, 768, 6, true, false, false, "ASIO"},
    {"last line wins", "a 4\na 2\n", 1024, 768, 2, true, false, false, "DirectSound"},
    {"flag as a word", "f true\n", 1024, 768, 6, true, false, false, "DirectSound"},
    {"flag other than 0 or 1", "f 2\nns -1\nnm 7\n", 1024, 768, 6, true, false, false, "DirectSound"},
    {"flags set", "ns 1\nnm 1\nf 0\n", 1024, 768, 6, false, true, true, "DirectSound"},
    {"unknown n key", "nx 1\n", 1024, 768, 6, true, false, false, "DirectSound"},
    {"bare aa empties the name", "aa\n", 1024, 768, 6, true, false, false, ""},
    {"separator skipped whatever it is", "w800\n", 0, 768, 6, true, false, false, "DirectSound"},
    {"number then garbage", "w 1280x720\nh\t 700 px\n", 1280, 700, 6, true, false, false, "DirectSound"},
    {"unreadable numbers", "w wide\nh -\na 99999999999\n", 1024, 768, 6, true, false, false, "DirectSound"},
    {"garbage lines and unknown keys", "hello world\n#comment\n\n\nzz 5\nw 300\n", 300, 768, 6, true, false, false,
     "DirectSound"},
    {"binary bytes", std::string("\0\xff\x01w 12\n\xfe\xfd\r\n", 12) + "h 34\n", 1024, 34, 6, true, false, false,
     "DirectSound"},
    {"a 10000-character line keeps the lines after it", "w " + longLine + "\nh 500\naa JACK\n", 1024, 500, 6, true,
     false, false, "JACK"},
    {"a long audio API line", "aa " + longLine + "\nw 10\n", 10, 768, 6, true, false, false, longLine},
    {"no line end at the end", "w 321", 321, 768, 6, true, false, false, "DirectSound"},
    {"a lone CR ends no line", "w 5\rh 6\n", 5, 768, 6, true, false, false, "DirectSound"},
    {"only the last CR before the LF goes", "aa X\r\r\n", 1024, 768, 6, true, false, false, "X\r"},
};

} // namespace

TEST_F(SettingsFolder, FileTable) {
    for (const FileCase& c : fileCases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.content);
        const Settings s = loadQuietly();
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        EXPECT_EQ(s.antialiasing, c.antialiasing);
        EXPECT_EQ(s.fullscreen, c.fullscreen);
        EXPECT_EQ(s.noSound, c.noSound);
        EXPECT_EQ(s.noMusic, c.noMusic);
        EXPECT_EQ(s.audioApi, c.audioApi);
        // Bad lines are skipped silently; nothing is printed about them.
        EXPECT_EQ(output, "");
        // Never rewritten once it exists, whatever it holds.
        EXPECT_EQ(readFile(file()), c.content);
    }
}

// The written file holds the screen's size and antialiasing 0, and the first run already uses
// these values instead of the built-in 1024, 768 and 6.
TEST_F(SettingsFolder, FirstStartWritesTheDefaultFile) {
    const Settings s = loadQuietly();
    EXPECT_EQ(output, "Created " + folder() + " path.\n");
    EXPECT_EQ(readFile(file()), "w 1600\r\nh 900\r\na 0\r\nf 1\r\nns 0\r\nnm 0\r\naa DirectSound\r\n");
    EXPECT_EQ(s.width, 1600);
    EXPECT_EQ(s.height, 900);
    EXPECT_EQ(s.antialiasing, 0);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_FALSE(s.noSound);
    EXPECT_FALSE(s.noMusic);
    EXPECT_EQ(s.audioApi, "DirectSound");

    // Second start: nothing printed, nothing rewritten.
    std::ofstream(file(), std::ios::app) << "zz unknown\r\n";
    // Includes the line appended above, which would be gone if the second start wrote the defaults
    // again.
    const std::string before = readFile(file());
    loadQuietly();
    EXPECT_EQ(output, "");
    EXPECT_EQ(readFile(file()), before);
}

TEST_F(SettingsFolder, NoConfigFolderYetIsCreatedToo) {
    // A fresh account: HOME exists but has no .config.
    unsetenv("XDG_CONFIG_HOME");
    // Copied into a string, since the pointer from getenv may not survive the setenv below. The
    // fixture restores only XDG_CONFIG_HOME, so HOME is put back by the test itself.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const std::string home = root + "/home";
    mkdir(home.c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    loadQuietly();
    setenv("HOME", oldHome.c_str(), 1);
    EXPECT_EQ(output, "Created " + home + "/.config/Vantlow path.\n");
    EXPECT_NE(readFile(home + "/.config/Vantlow/Vantlow.conf").find("aa DirectSound\r\n"), std::string::npos);
}

TEST_F(SettingsFolder, NoHomeAtAllFallsBackToAFolderHere) {
    unsetenv("XDG_CONFIG_HOME");
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    unsetenv("HOME");
    char oldCwd[4096];
    ASSERT_NE(getcwd(oldCwd, sizeof(oldCwd)), nullptr);
    // With no home the path becomes the relative .Vantlow, so the test moves into its own folder
    // to keep the lookup away from the caller's directory.
    ASSERT_EQ(chdir(root.c_str()), 0);
    const Settings s = loadQuietly();
    ASSERT_EQ(chdir(oldCwd), 0);
    setenv("HOME", oldHome.c_str(), 1);
    // Asked twice (load, then the writer), the folder is not created, the file cannot be.
    EXPECT_EQ(output, "Error: Could not find Application Data directory.\n"
                      "Error: Could not find Application Data directory.\n"
                      "Could not create .Vantlow/Vantlow.conf\n");
    // Nothing could be written, so the built-in width stays although the screen is 1600 wide.
    EXPECT_EQ(s.width, 1024);
    EXPECT_EQ(s.audioApi, "DirectSound");
}

// A plain file sits where the settings folder belongs. The load reports the failed creation,
// prints no "Created" line and leaves that file as it was.
TEST_F(SettingsFolder, SettingsPathIsAFileNotAFolder) {
    mkdir(config.c_str(), 0700);
    std::ofstream(folder()) << "in the way";
    const Settings s = loadQuietly();
    EXPECT_EQ(output, "Could not create " + file() + "\n");
    EXPECT_EQ(s.width, 1024);
    EXPECT_EQ(readFile(folder()), "in the way");
}

// The child reports through its exit status: 0 for the expected result, 1 for a wrong one, 3 if it
// could not change user.
TEST_F(SettingsFolder, UnreadableFileIsKeptNotReplaced) {
    writeSettings("w 640\r\nh 480\r\n");
    // Root reads anything, so drop to an unprivileged user in a child process when we are root.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0) {
            // mkdtemp left the root closed to others, so the new user could not reach the file
            // without these modes. The folder is writable to that user as well, so a load that
            // replaced the file would succeed and be noticed at the end.
            chmod(root.c_str(), 0755);
            chmod(config.c_str(), 0755);
            chmod(folder().c_str(), 0777);
            // The order matters: chown needs root, and the group must change before the user,
            // because setuid gives up the right to do so. Owning the file lets the child chmod it
            // afterwards.
            if (chown(file().c_str(), 65534, 65534) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                _exit(3);
        }
        chmod(file().c_str(), 0200); // writable, not readable
        Settings s;
        testing::internal::CaptureStdout();
        s.load(fixedScreen);
        const std::string printed = testing::internal::GetCapturedStdout();
        const bool ok = s.width == 1024 && s.height == 768 && printed == "Could not read " + file() + "\n";
        // _exit ends the child here, so it does not return into the test runner and carry on with
        // the remaining tests.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Gives read permission back, without which a parent that is not root could not compare the
    // content.
    chmod(file().c_str(), 0600);
    EXPECT_EQ(readFile(file()), "w 640\r\nh 480\r\n");
}

TEST(ReadInt, StreamExtractionRules) {
    // A failed read leaves the variable alone, so those cases expect the starting 9. "0x10" gives
    // 0 because reading stops at the x. The "\xa0" "5" literal is split to keep the 5 out of the
    // hex escape, and the lowest int is written as a subtraction because 2147483648 does not fit
    // an int.
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {{"800", true, 800},       {"800x600", true, 800}, {"  12", true, 12},  {"-5", true, -5},
                 {"+7", true, 7},          {"x1", false, 9},       {"", false, 9},      {"-", false, 9},
                 {"2147483647", true, 2147483647}, {"2147483648", false, 9}, {"0x10", true, 0},
                 // The white space and signs a stream takes, and those it does not.
                 {"\t\n\v\f\r 5", true, 5}, {" ", false, 9}, {"\xa0" "5", false, 9}, {"+", false, 9},
                 {"- 5", false, 9}, {"+-5", false, 9}, {"-+5", false, 9}, {"++5", false, 9}, {"-0", true, 0},
                 {"-2147483648", true, -2147483647 - 1}, {"-2147483649", false, 9},
                 {"99999999999999999999999", false, 9},
                 // Decimal only, and the first non-digit ends the number.
                 {"007", true, 7}, {"1e3", true, 1}, {"12.9", true, 12}, {"5 6", true, 5}, {"nan", false, 9}};
    for (const Case& c : cases) {
        // Set again for each case; no successful case expects 9, so a value left untouched cannot
        // pass for a parsed one.
        int value = 9;
        EXPECT_EQ(readInt(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}
