// The platform layer on Windows (run under Wine by the test command): the settings
// folder in the roaming application-data folder and its fallback, the executable's
// folder, the font folder, paths with backslashes and names outside ASCII, the
// system's error text, the screen size and standard input read with a time limit.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "app/ScreenSize.h"
#include "app/Settings.h"
#include "text/TerminalProcess.h"
#include "util/FilePath.h"
#include "util/Platform.h"

namespace {

namespace fs = std::filesystem;

// UTF-8 to UTF-16 in two calls: the first measures, the second fills. A length of -1 means the
// text ends at its zero, and that zero is counted, so "ab" measures 3 and the result is cut back
// to 2.
std::wstring wide(const std::string& text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring result(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(), length);
    result.resize(static_cast<size_t>(length) - 1);
    return result;
}

// Opened in binary so that CR LF line ends stay visible to the comparisons. The path goes through
// wide() because a narrow string would be read in the ANSI code page, which cannot hold every name
// used here.
std::string fileText(const std::string& path) {
    std::ifstream in(fs::path(wide(path)), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Wine's ntdll exports this extra function; the one in Windows does not have it.
bool underWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// The shell's roaming application-data folder, pointed elsewhere (the per-user shell
// folder setting) for the lifetime of this object.
class RoamingFolder {
public:
    // Saves the present value with its type and size, then writes the new folder. The key stays
    // open for the object's lifetime because the destructor writes through it.
    explicit RoamingFolder(const std::string& folder) {
        RegCreateKeyExW(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key,
                        nullptr);
        DWORD type = 0;
        // In bytes, not characters. The query takes the buffer's size here and overwrites it with
        // the size of the value found.
        DWORD size = sizeof(previous);
        if (RegQueryValueExW(key, L"AppData", nullptr, &type, reinterpret_cast<BYTE*>(previous), &size) ==
            ERROR_SUCCESS) {
            // Tells an existing value from an absent one: the first is written back at the end,
            // the second is deleted.
            hadValue = true;
            previousType = type;
            previousSize = size;
        }
        set(wide(folder), REG_EXPAND_SZ);
    }
    ~RoamingFolder() {
        // Writes back the saved bytes under the saved type, so a value with unexpanded variables
        // in it returns in the same form.
        if (hadValue)
            RegSetValueExW(key, L"AppData", 0, previousType, reinterpret_cast<const BYTE*>(previous), previousSize);
        else
            RegDeleteValueW(key, L"AppData");
        RegCloseKey(key);
    }
    // A copy would restore the setting and close the key a second time.
    RoamingFolder(const RoamingFolder&) = delete;
    RoamingFolder& operator=(const RoamingFolder&) = delete;

private:
    void set(const std::wstring& value, DWORD type) {
        // The size is in bytes and includes the ending zero, as the registry expects for strings:
        // "C:\a" has 4 characters and is stored as (4 + 1) * 2 = 10 bytes.
        RegSetValueExW(key, L"AppData", 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

    static constexpr const wchar_t* keyPath = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    HKEY key = nullptr;
    bool hadValue = false;
    DWORD previousType = REG_EXPAND_SZ;
    DWORD previousSize = 0;
    // Twice MAX_PATH characters, 520 in all, kept as raw data and written back with previousSize.
    wchar_t previous[MAX_PATH * 2] = {};
};

// An environment variable of this process set (or removed) for one test.
class ScopedVariable {
public:
    // A null value removes the variable for the lifetime of the object.
    ScopedVariable(const wchar_t* name, const wchar_t* value) : name(name) {
        wchar_t buffer[512];
        const DWORD length = GetEnvironmentVariableW(name, buffer, 512);
        // On success the length excludes the ending zero. A missing variable gives 0, and a value
        // too long for the buffer gives the size it would need, so neither is taken as text.
        if (length > 0 && length < 512)
            old = std::wstring(buffer, length);
        SetEnvironmentVariableW(name, value);
    }
    // With no old value saved, the null pointer removes the variable again.
    ~ScopedVariable() { SetEnvironmentVariableW(name, old ? old->c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Just the pointer is kept, so the name must outlive the object; the tests pass literals.
    const wchar_t* name;
    std::optional<std::wstring> old;
};

// A fresh folder, named with letters outside ASCII and outside the ANSI code page, as
// the working directory of one test.
class WindowsPlatform : public testing::Test {
protected:
    void SetUp() override {
        const fs::path base = fs::temp_directory_path() / L"tindlebay-platform-\u00e9\u266a";
        fs::path folder;
        // Tries the base name with 0, 1, 2 and so on until one is free; the condition does the
        // work and leaves the free name in folder. A folder left behind by an interrupted run is
        // stepped over, not reused.
        for (int n = 0; fs::exists(folder = base.wstring() + std::to_wstring(n)); ++n) {
        }
        fs::create_directories(folder);
        // Kept as UTF-8 because the functions under test take and return narrow strings in that
        // encoding.
        root = narrow(folder.wstring());
        previous = fs::current_path();
        fs::current_path(folder);
    }
    void TearDown() override {
        // The working directory has to move out first: Windows does not remove a folder that is
        // some process's current one.
        fs::current_path(previous);
        fs::remove_all(fs::path(wide(root)));
    }
    // The reverse of wide(), with the same two calls and the same cut of the counted ending zero.
    static std::string narrow(const std::wstring& text) {
        const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string result(static_cast<size_t>(length), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, result.data(), length, nullptr, nullptr);
        result.resize(static_cast<size_t>(length) - 1);
        return result;
    }
    // Runs fn and returns what it wrote to standard output. GoogleTest allows one such capture at
    // a time, so fn must not start another. The message of a check failing inside fn may land in
    // the returned text.
    template <typename Fn>
    std::string printedBy(Fn fn) {
        testing::internal::CaptureStdout();
        fn();
        return testing::internal::GetCapturedStdout();
    }

    std::string root;
    fs::path previous;
};

// The screen the test command started Wine on ("WIDTHxHEIGHT"), else the system's figures.
ScreenSize expectedScreen() {
    if (const char* given = std::getenv("TINDLEBAY_EXPECTED_SCREEN")) {
        ScreenSize size{0, 0};
        char separator = 0;
        // "1024x768" gives width 1024, the separator 'x' and height 768. Text that does not parse
        // leaves zeros, which cannot match a real screen.
        std::istringstream(given) >> size.width >> separator >> size.height;
        return size;
    }
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

TEST_F(WindowsPlatform, SettingsFolderIsVantlowInTheRoamingFolderCreatedOnce) {
    const std::string roaming = root + "\\Roaming";
    ASSERT_TRUE(platform::createDirectory(roaming));
    RoamingFolder redirected(roaming);

    // Confirms that the redirection works before settingsFolder() creates anything, so that the
    // test does not write into the user's own profile.
    ASSERT_EQ(platform::applicationDataFolder(), roaming);
    std::string folder;
    EXPECT_EQ(printedBy([&] { folder = settingsFolder(); }), "Created " + roaming + "\\Vantlow path.\n");
    EXPECT_EQ(folder, roaming + "\\Vantlow");
    EXPECT_TRUE(FilePath::isDirectory(folder));
    // The second call finds the folder in place and so prints nothing, yet returns the same path.
    EXPECT_EQ(printedBy([&] { folder = settingsFolder(); }), "");
    EXPECT_EQ(folder, roaming + "\\Vantlow");
}

// Runs without a redirection, so it relies on other tests having restored the registry value.
TEST_F(WindowsPlatform, RoamingFolderIsTheProfilesOwn) {
    const std::optional<std::string> folder = platform::applicationDataFolder();
    ASSERT_TRUE(folder);
    EXPECT_TRUE(FilePath::isDirectory(*folder));
    const std::string tail = "\\AppData\\Roaming";
    // Keeps the subtraction in the next line from wrapping below zero on a short path.
    ASSERT_GT(folder->size(), tail.size());
    EXPECT_EQ(folder->substr(folder->size() - tail.size()), tail);
}

TEST_F(WindowsPlatform, FallsBackToDotVantlowWhenTheShellNamesNoFolderAndCreatesNothing) {
    // A roaming folder that does not exist: asked for without creating it, the shell
    // names none.
    const std::string missing = root + "\\NoRoaming";
    RoamingFolder redirected(missing);

    EXPECT_FALSE(platform::applicationDataFolder());
    std::string folder;
    EXPECT_EQ(printedBy([&] { folder = settingsFolder(); }), "Error: Could not find Application Data directory.\n");
    EXPECT_EQ(folder, ".Vantlow");
    EXPECT_FALSE(FilePath::exists(missing));
    // The fallback is a relative path, so this looks in the fixture's fresh working directory,
    // where no earlier run can have left such a folder.
    EXPECT_FALSE(FilePath::exists(".Vantlow"));

    // A whole load: the file cannot be written, the values before reading apply.
    Settings settings;
    // The screen lookup offers 800 by 600 on purpose: the 1024 checked below shows that this size
    // did not reach the settings.
    const std::string printed = printedBy([&] { settings.load([] { return std::optional<ScreenSize>({800, 600}); }); });
    // The folder message comes twice because one load asks for the settings folder twice. The last
    // line shows the file name joined with a forward slash, as it is on Windows too.
    EXPECT_EQ(printed, "Error: Could not find Application Data directory.\n"
                       "Error: Could not find Application Data directory.\n"
                       "Could not create .Vantlow/Vantlow.conf\n");
    EXPECT_EQ(settings.width, 1024);
    EXPECT_EQ(settings.audioApi, "DirectSound");
    EXPECT_FALSE(FilePath::exists(missing));
}

TEST_F(WindowsPlatform, FirstStartWritesTheDefaultFileWithTheScreenSizeAndKeepsItAfterwards) {
    const std::string roaming = root + "\\Roaming";
    ASSERT_TRUE(platform::createDirectory(roaming));
    RoamingFolder redirected(roaming);
    const ScreenSize screen = expectedScreen();

    Settings settings;
    EXPECT_EQ(printedBy([&] { settings.load(); }), "Created " + roaming + "\\Vantlow path.\n");
    const std::string file = roaming + "\\Vantlow/Vantlow.conf";
    // The whole default file is compared byte for byte, so the order of the keys and the CR LF
    // line ends are part of what is fixed here.
    EXPECT_EQ(fileText(file), "w " + std::to_string(screen.width) + "\r\nh " + std::to_string(screen.height) +
                                  "\r\na 0\r\nf 1\r\nns 0\r\nnm 0\r\naa DirectSound\r\n");
    EXPECT_EQ(settings.width, screen.width);
    EXPECT_EQ(settings.height, screen.height);
    EXPECT_EQ(settings.antialiasing, 0);
    EXPECT_EQ(settings.audioApi, "DirectSound");

    // The player's own file is read, never rewritten, and an exclusive create
    // leaves it alone.
    {
        // The braces close the stream, and so write the text out, before load() opens the same
        // file.
        std::ofstream out(fs::path(wide(file)), std::ios::binary | std::ios::trunc);
        out << "aa WASAPI\r\nw 640\r\n";
    }
    EXPECT_EQ(printedBy([&] { settings.load(); }), "");
    EXPECT_EQ(settings.audioApi, "WASAPI");
    EXPECT_EQ(settings.width, 640);
    // Creation is exclusive: a name already in use gives a null pointer and leaves the content
    // untouched.
    EXPECT_EQ(platform::createNewFile(file), nullptr);
    EXPECT_EQ(fileText(file), "aa WASAPI\r\nw 640\r\n");
}

TEST(WindowsScreen, IsThePrimaryScreensSizeInPixels) {
    const std::optional<ScreenSize> screen = ScreenSize::find();
    ASSERT_TRUE(screen);
    const ScreenSize expected = expectedScreen();
    EXPECT_EQ(screen->width, expected.width);
    EXPECT_EQ(screen->height, expected.height);
    EXPECT_GT(screen->width, 0);
    EXPECT_GT(screen->height, 0);
}

TEST(WindowsFilePath, ExecutableFolderHoldsTheRunningProgram) {
    const std::string folder = FilePath::executableDirectory();
    ASSERT_GE(folder.size(), 3u);
    // Characters 1 and 2 of a path such as "C:\Games" are the colon and the backslash; the length
    // check before this keeps them in range.
    EXPECT_EQ(folder.substr(1, 2), ":\\");
    EXPECT_NE(folder.back(), '\\');
    EXPECT_TRUE(FilePath::isFile(FilePath::join(folder, "platform_tests.exe")));
    if (underWine()) {
        // Wine shows the Unix file system as drive Z:.
        std::string expected = std::string("Z:") + TINDLEBAY_BUILD_DIR;
        // The build directory arrives as a Unix path: "/work/build" becomes "Z:\work\build".
        std::replace(expected.begin(), expected.end(), '/', '\\');
        EXPECT_EQ(folder, expected);
    }
}

TEST(WindowsFilePath, FontFolderComesFromSystemDrive) {
    {
        // Each case has its own block, so the variable is restored before the next case changes
        // it.
        ScopedVariable drive(L"SystemDrive", L"D:");
        EXPECT_EQ(FilePath::systemFontDirectories(), std::vector<std::string>{"D:\\Windows\\Fonts"});
    }
    {
        // Without the variable, the answer must match the Windows directory the system itself
        // reports.
        ScopedVariable drive(L"SystemDrive", nullptr);
        wchar_t windows[MAX_PATH];
        const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
        ASSERT_GT(length, 0u);
        const std::vector<std::string> folders = FilePath::systemFontDirectories();
        ASSERT_EQ(folders.size(), 1u);
        // Compared as paths, so the kind of separator between the parts makes no difference.
        EXPECT_EQ(fs::path(wide(folders[0])), fs::path(windows) / L"Fonts");
    }
}

// As on Linux, the parts are not examined: an empty folder gives a leading backslash, and "C:\"
// keeps its own and gains a second.
TEST(WindowsFilePath, JoinPutsExactlyOneBackslashBetween) {
    const struct {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"C:\\Games\\Tindlebay", "pitches", "C:\\Games\\Tindlebay\\pitches"},
        {"", "Vantlow", "\\Vantlow"},
        {"C:\\", "fonts", "C:\\\\fonts"},
        {"Z:\\work", "a b.txt", "Z:\\work\\a b.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilePath::join(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

TEST_F(WindowsPlatform, FoldersAreListedAndExaminedByTheirWideNames) {
    const std::string folder = FilePath::join(root, "pitches \u00fc");
    ASSERT_TRUE(platform::createDirectory(folder));
    ASSERT_TRUE(platform::createDirectory(FilePath::join(folder, "sub")));
    // One plain name and one with a character the ANSI code page may lack, so a listing made
    // through narrow system calls would damage the second.
    for (const char* name : {"a.txt", "b\u266a.txt"}) {
        std::FILE* file = platform::createNewFile(FilePath::join(folder, name));
        ASSERT_NE(file, nullptr) << name;
        std::fputs("0 1 2\n", file);
        std::fclose(file);
    }

    EXPECT_EQ(FilePath::countEntries(folder), 3);
    // A set, because the order of a folder's entries is not part of the promise.
    std::set<std::string> entries;
    for (int i = 0; i < 3; ++i)
        entries.insert(FilePath::entryAt(folder, i));
    EXPECT_EQ(entries, (std::set<std::string>{FilePath::join(folder, "a.txt"), FilePath::join(folder, "b\u266a.txt"),
                                              FilePath::join(folder, "sub")}));
    EXPECT_EQ(FilePath::entryAt(folder, 3), "");

    const std::string note = FilePath::join(folder, "b\u266a.txt");
    EXPECT_TRUE(FilePath::exists(note));
    EXPECT_TRUE(FilePath::isFile(note));
    EXPECT_FALSE(FilePath::isDirectory(note));
    EXPECT_EQ(FilePath::extension(note), "txt");
    EXPECT_TRUE(FilePath::isDirectory(FilePath::join(folder, "sub")));
    EXPECT_FALSE(FilePath::isFile(FilePath::join(folder, "sub")));

    std::FILE* in = platform::openForReading(note);
    ASSERT_NE(in, nullptr);
    char text[16] = {};
    // Six characters were written and six come back, so the line end reads as a single character.
    // The zeroed 16-byte buffer keeps the text terminated for the string comparison.
    EXPECT_EQ(std::fread(text, 1, sizeof text, in), 6u);
    std::fclose(in);
    EXPECT_STREQ(text, "0 1 2\n");
}

TEST_F(WindowsPlatform, MissingPathPrintsTheSystemsOwnTextFollowedByAnEmptyLine) {
    wchar_t buffer[260];
    // The expected text is asked of the system for the same error code, so the test holds in any
    // display language.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        ERROR_FILE_NOT_FOUND, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 260,
                                        nullptr);
    std::wstring systemText(buffer, length);
    // System messages end in a line break of their own; it is cut here, and the comparison spells
    // out the two line feeds expected instead.
    while (!systemText.empty() && (systemText.back() == L'\n' || systemText.back() == L'\r'))
        systemText.pop_back();
    ASSERT_FALSE(systemText.empty());

    // The parent folder exists, so the error is "file not found"; a missing parent would give a
    // different code and text.
    const std::string missing = FilePath::join(root, "nothing.txt");
    // Starts as true so that the false checked below must come from the call.
    bool directory = true;
    const std::string printed = printedBy([&] { directory = FilePath::isDirectory(missing); });
    EXPECT_FALSE(directory);
    EXPECT_EQ(printed, "FilePath::isDirectory() error: " + narrow(systemText) + "\n\n");
    // extension() and countEntries() print the same text for this path, the function name in it
    // included, while an empty path prints nothing.
    EXPECT_EQ(printedBy([&] { EXPECT_EQ(FilePath::extension(missing), "txt"); }), printed);
    EXPECT_EQ(printedBy([&] { EXPECT_FALSE(FilePath::isDirectory("")); }), "");
    EXPECT_FALSE(FilePath::exists(missing));
    EXPECT_EQ(printedBy([&] { EXPECT_EQ(FilePath::countEntries(missing), 0); }), printed);
}

// Standard input as tindlebay-text reads it: a pipe that brings a line, waits, and
// ends. The only test that reads standard input: the reader keeps the handle it
// first finds.
TEST(WindowsStandardInput, PipeIsReadWithATimeLimitUntilItEnds) {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    // Has to come before the first readWithin call, or the reader would hold on to the original
    // input.
    ASSERT_TRUE(SetStdHandle(STD_INPUT_HANDLE, readEnd));

    std::string text;
    // Collects whatever arrives in text and passes the result on: a positive count of bytes, 0 at
    // the end of the input, or notYet when the time ran out.
    const auto read = [&](int timeoutMs) {
        char chunk[64];
        const long got = readWithin(0, chunk, sizeof chunk, timeoutMs);
        if (got > 0)
            text.append(chunk, static_cast<std::size_t>(got));
        return got;
    };
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(read(50), notYet);
    // Asks for 40 of the 50 milliseconds, which leaves room for coarse timers.
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(40));
    EXPECT_EQ(text, "");

    // A console's CR LF arrives as "\n", even when the CR comes on its own.
    const auto write = [&](const char* bytes) {
        DWORD written = 0;
        return WriteFile(writeEnd, bytes, static_cast<DWORD>(std::strlen(bytes)), &written, nullptr) != 0;
    };
    const auto readUntilSomething = [&] {
        long got = notYet;
        // At most 100 tries of 100 ms, about ten seconds, so a reader that delivers nothing fails
        // the test and does not hang it.
        for (int tries = 0; tries < 100 && got == notYet; ++tries)
            got = read(100);
        return got;
    };
    // The CR LF pair is split over two writes. The CR must not show up in the text yet, and no
    // further byte may be reported until the next write.
    ASSERT_TRUE(write("go north\r"));
    EXPECT_GT(readUntilSomething(), 0);
    EXPECT_EQ(text, "go north");
    EXPECT_EQ(read(50), notYet);
    ASSERT_TRUE(write("\ntake bass\r\nlook\n"));
    // A pipe may hand over its bytes in several pieces, so reading goes on until the full length
    // is there, the input ends or the tries run out.
    while (text.size() < std::strlen("go north\ntake bass\nlook\n") && readUntilSomething() > 0) {
    }
    EXPECT_EQ(text, "go north\ntake bass\nlook\n");

    long got = notYet;
    // This is the pipe's one write handle, so closing it is what ends the input for the reader.
    CloseHandle(writeEnd);
    // Goes on past timeouts until the reader reports 0, within the same limit of 100 tries.
    for (int tries = 0; tries < 100 && got != 0; ++tries)
        got = read(100);
    EXPECT_EQ(got, 0) << "the end of the input";
    EXPECT_EQ(text, "go north\ntake bass\nlook\n");
    // Cleared first, so the EBADF checked below must come from this call and not from an earlier
    // one.
    errno = 0;
    EXPECT_EQ(readWithin(1, nullptr, 0, 0), failed) << "only standard input can be read";
    EXPECT_EQ(errno, EBADF);
}

} // namespace
