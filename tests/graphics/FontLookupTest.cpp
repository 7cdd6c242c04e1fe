// Where a TrueType font file is looked for: the system font folders first, then
// fonts/ beside the executable; only regular files count.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "graphics/OpenGLFont.h"
#include "util/FilePath.h"

namespace {

namespace fs = std::filesystem;

class FontLookup : public testing::Test {
protected:
    void SetUp() override {
        dataHome = fs::path(TINDLEBAY_BUILD_DIR) / "test-font-lookup";
        fs::remove_all(dataHome);
        fs::create_directories(dataHome / "fonts");
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        fs::remove_all(dataHome);
    }
    fs::path dataHome;
};

TEST_F(FontLookup, SystemFolderFirstThenTheGamesOwn) {
    const std::string beside =
        FilePath::join(FilePath::join(FilePath::executableDirectory(), "fonts"), "MarsNeedsCunnilingus.ttf");
    EXPECT_EQ(OpenGLFont::findFontFile("MarsNeedsCunnilingus.ttf"), beside);

    // A folder of that name is not a font; the lookup moves on.
    fs::create_directories(dataHome / "fonts" / "MarsNeedsCunnilingus.ttf");
    EXPECT_EQ(OpenGLFont::findFontFile("MarsNeedsCunnilingus.ttf"), beside);
    fs::remove(dataHome / "fonts" / "MarsNeedsCunnilingus.ttf");

    std::ofstream(dataHome / "fonts" / "MarsNeedsCunnilingus.ttf") << "user's own";
    EXPECT_EQ(OpenGLFont::findFontFile("MarsNeedsCunnilingus.ttf"),
              (dataHome / "fonts" / "MarsNeedsCunnilingus.ttf").string());

    EXPECT_EQ(OpenGLFont::findFontFile("no-such-font.ttf"), "");
    EXPECT_EQ(OpenGLFont::findFontFile(""), "");
}

} // namespace
