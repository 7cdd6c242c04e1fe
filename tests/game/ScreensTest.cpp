// The title and adventure screens inside a real application: switching, keys,
// and every call of their frames through a recording drawer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>

#include "GameTestSupport.h"
#include "game/TitleScreen.h"
#include "graphics/BuiltinImages.h"
#include "graphics/ImageDecoder.h"

namespace {

class Screens : public testing::Test {
protected:
    void SetUp() override { application = smallApplication(); }
    void TearDown() override { application.reset(); }

    std::string stateName() const { return application->state()->name(); }

    std::unique_ptr<Application> application;
};

/// The handle the recording drawer gives the texture of a built-in picture.
std::uint32_t expectedHandle(BuiltinImages::Block block) {
    const DecodedImage image = ImageDecoder().decode(block.data, block.size);
    delete[] image.pixels;
    return RecordingDrawer::handleFor(static_cast<unsigned>(image.width), static_cast<unsigned>(image.height),
                                      image.pixels != nullptr);
}

const std::string blackTop = "drawRect 0 0 1280 480 0 0 0 255";
const std::string blueGradient = "drawGradientRect 0 480 1280 1280 0 0 0 255 0 0 255 255";

std::vector<std::string> backdropPicture() {
    return {"setBlendMode 1",
            "drawImage " + std::to_string(expectedHandle(BuiltinImages::background())) + " 0 0 1.25 1.25 1 1 1 0.5",
            "setBlendMode 0"};
}

std::string textBlock(const std::string& text, int top) {
    return "drawText [" + text + "] 3 160 " + std::to_string(top) + " 960 1 0 0.55 0 1";
}

} // namespace

TEST_F(Screens, TitleScreenClearsTheWholeStepTableWhenCreated) {
    for (int track = 0; track < 8; ++track)
        AudioSingleton::instance().setStep(track, track * 2, 5);
    application->switchState("TitleScreen", "");
    EXPECT_EQ(stateName(), "TitleScreen");
    EXPECT_TRUE(stepTableEmpty());
}

TEST_F(Screens, AnyKeyButtonOrClickOnTheTitleStartsAnAdventureWithAnEmptyLine) {
    struct Case {
        const char* name;
        void (*input)(Application&);
    };
    const Case cases[] = {
        {"letter", [](Application& a) { pressKey(a, 'g'); }},
        {"space (Action)", [](Application& a) { pressKey(a, SDLK_SPACE); }},
        {"cursor up (P1Up)", [](Application& a) { pressKey(a, SDLK_UP); }},
        {"unlisted key", [](Application& a) { pressKey(a, SDLK_F5); }},
        {"joystick button", [](Application& a) { a.onJoyButtonDown(0, 2); }},
        {"left click", [](Application& a) { a.onMouseButtonDown(1, 10, 10); }},
        {"right click", [](Application& a) { a.onMouseButtonDown(3, 10, 10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        application->switchState("TitleScreen", "");
        c.input(*application);
        ASSERT_EQ(stateName(), "TextAdventure");
        // The key that started it is not typed into the new adventure.
        EXPECT_EQ(adventureOf(*application)->getInputLine(), "");
        EXPECT_FALSE(application->isQuitRequested());
    }
}

TEST_F(Screens, WheelAndReleasesOnTheTitleDoNothing) {
    application->onMouseButtonDown(4, 0, 0);
    application->onMouseButtonDown(5, 0, 0);
    application->onMouseButtonUp(1, 0, 0);
    application->onMouseMotion(100, 100);
    application->onKeyUp(keyRecord('a'));
    EXPECT_EQ(stateName(), "TitleScreen");
    EXPECT_FALSE(application->isQuitRequested());
}

TEST_F(Screens, EscapeOnTheTitleQuitsAndStaysOnTheTitle) {
    pressKey(*application, SDLK_ESCAPE);
    EXPECT_TRUE(application->isQuitRequested());
    EXPECT_EQ(stateName(), "TitleScreen");
}

TEST_F(Screens, TitleFrameDrawsBackdropThenPictureThenTitle) {
    const std::vector<std::string> expected = {
        blackTop,
        blueGradient,
        backdropPicture()[0],
        backdropPicture()[1],
        backdropPicture()[2],
        "drawImage " + std::to_string(expectedHandle(BuiltinImages::title())) + " 128 0 1 1 1 1 1 1",
    };
    EXPECT_EQ(runDrawer().frameWithoutCreation(*application->state()), expected);
    EXPECT_EQ(runDrawer().frame(*application->state()), expected) << "the second frame creates nothing";
}

TEST_F(Screens, TexturesAndFontAreCreatedOncePerRunAndEachScreenHasItsOwn) {
    RecordingDrawer& drawer = runDrawer();
    for (int round = 0; round < 3; ++round) {
        application->switchState("TitleScreen", "");
        drawer.frame(*application->state());
        pressKey(*application, 'x');
        drawer.frame(*application->state());
        drawer.frame(*application->state());
    }
    // Title: backdrop and title picture; adventure: its own backdrop and the font.
    EXPECT_EQ(drawer.texturesCreated, 3);
    EXPECT_EQ(drawer.fontsLoaded, 1);
}

TEST_F(Screens, AdventureFrameDrawsTheFourBlocksThenAddsTheBackdropLast) {
    TextAdventure& adventure = startAdventure(*application);
    RecordingDrawer& drawer = runDrawer();
    const std::vector<std::string> frame = drawer.frameWithoutCreation(adventure);
    std::vector<std::string> expected = {
        blackTop,
        blueGradient,
        textBlock(adventure.getRoomDescription(), 32),
        textBlock(adventure.getInventoryText(), 352),
        textBlock(">", 640),
    };
    for (const std::string& call : backdropPicture())
        expected.push_back(call);
    EXPECT_EQ(frame, expected);

    // The font asked for on the first adventure frame of the run.
    application->switchState("TitleScreen", "");
    EXPECT_EQ(drawer.fontsLoaded, 1);
}

TEST_F(Screens, AnswerBlockShowsOnlyAfterARefusalAndTheTypedLineFollowsThePrompt) {
    TextAdventure& adventure = startAdventure(*application);
    typeKeys(*application, "walk west");
    pressKey(*application, SDLK_RETURN);
    typeKeys(*application, "go (1-2.3)");
    const std::vector<std::string> frame = runDrawer().frameWithoutCreation(adventure);
    ASSERT_EQ(frame.size(), 9u);
    EXPECT_EQ(frame[4], textBlock("You cannot go west.", 512));
    EXPECT_EQ(frame[5], textBlock(">go (1-2.3)", 640));

    pressKey(*application, SDLK_BACKSPACE);
    typeKeys(*application, "ast");
    pressKey(*application, SDLK_RETURN);  // "go (1-2.3ast": a refusal again
    EXPECT_EQ(adventure.getResponseText(), "You cannot go (1-2.3ast.");
    typeKeys(*application, "go north");
    pressKey(*application, SDLK_RETURN);
    EXPECT_EQ(runDrawer().frameWithoutCreation(adventure).size(), 8u) << "no answer block after a move";
}

TEST_F(Screens, UnderscoreBlinksEveryHalfSecondWhateverTheFrameRate) {
    // Hidden on the first frame, then shown for 250 ms and hidden for 250 ms: each
    // change falls on the first frame past its moment, at any frame rate.
    for (const int fps : {30, 60, 120, 144}) {
        SCOPED_TRACE(std::to_string(fps) + " frames a second");
        std::uint32_t now = 1000000;  // any start: the blink is timed from the first frame
        application->setClock([&now] { return now; });
        TextAdventure& adventure = startAdventure(*application);
        std::vector<std::uint32_t> changes;  // when it appeared or went, after the start
        bool shown = false;
        for (int frame = 0; frame * 1000 / fps < 2000; ++frame) {
            now = 1000000 + static_cast<std::uint32_t>(frame * 1000 / fps);
            const bool drawn = runDrawer().frameWithoutCreation(adventure).at(4) == textBlock(">_", 640);
            if (frame == 0) {
                EXPECT_FALSE(drawn) << "shown on the first frame";
            }
            if (drawn != shown) {
                // The moment it was due: the last multiple of 250 ms before this frame.
                const std::uint32_t elapsed = now - 1000000;
                EXPECT_LT(elapsed % 250, 1000u / fps + 1) << "changed " << elapsed << " ms in";
                changes.push_back((elapsed - 1) / 250 * 250);
            }
            shown = drawn;
        }
        EXPECT_EQ(changes, (std::vector<std::uint32_t>{0, 250, 500, 750, 1000, 1250, 1500, 1750}));
    }
    application->setClock(nullptr);
}

TEST_F(Screens, OnlyTypeableKeysEnterCharactersWhateverTheirAction) {
    std::string typeable;
    for (int symbol = 0; symbol < 400; ++symbol)
        if (const char c = TextAdventure::typedCharacter(symbol))
            typeable += c;
    EXPECT_EQ(typeable, " ()-.0123456789abcdefghijklmnopqrstuvwxyz");

    TextAdventure& adventure = startAdventure(*application);
    // Shift, keypad digits, arrows (P1 actions), tab, comma, equals and a joystick
    // button type nothing; space (the "Action" key) types a space.
    for (const int symbol : {SDLK_LSHIFT, SDLK_KP1, SDLK_UP, SDLK_LEFT, SDLK_TAB, SDLK_COMMA, SDLK_EQUALS, SDLK_DELETE})
        pressKey(*application, symbol);
    application->onJoyButtonDown(0, 0);
    typeKeys(*application, "a b");
    EXPECT_EQ(adventure.getInputLine(), "a b");
    EXPECT_EQ(stateName(), "TextAdventure");
}

TEST_F(Screens, BackspaceRemovesTheLastCharacterAndNothingOnAnEmptyLine) {
    TextAdventure& adventure = startAdventure(*application);
    pressKey(*application, SDLK_BACKSPACE);
    EXPECT_EQ(adventure.getInputLine(), "");
    typeKeys(*application, "go");
    pressKey(*application, SDLK_BACKSPACE);
    EXPECT_EQ(adventure.getInputLine(), "g");
    typeKeys(*application, "o east");
    EXPECT_EQ(adventure.getInputLine(), "go east");
    pressKey(*application, SDLK_RETURN);
    EXPECT_EQ(adventure.getWorld().playerColumn, 1);
    EXPECT_EQ(adventure.getInputLine(), "");
}

TEST_F(Screens, EscapeLeavesAHalfTypedAdventureAndTheNextOneStartsAfresh) {
    startAdventure(*application);
    typeKeys(*application, "go east");
    pressKey(*application, SDLK_RETURN);
    typeKeys(*application, "take ba");
    pressKey(*application, SDLK_ESCAPE);
    EXPECT_EQ(stateName(), "TitleScreen");
    EXPECT_FALSE(application->isQuitRequested());
    EXPECT_TRUE(stepTableEmpty());

    pressKey(*application, 'q');
    TextAdventure* next = adventureOf(*application);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getInputLine(), "");
    EXPECT_EQ(next->getWorld().playerColumn, 0);
    EXPECT_EQ(next->getResponseText(), "");
}

TEST_F(Screens, FirstTitleAndAdventureFramesCreateTheirPicturesAndTheFont) {
    // Made once per run, on each screen's first frame: the title's backdrop (the
    // 1024 x 1024 background) and title picture (1024 x 720), then the adventure's own
    // backdrop and its font.
    const std::vector<std::string> expected = {
        "createTexture 1024 1024 -> 10241024",
        "createTexture 1024 720 -> 10240720",
        "createTexture 1024 1024 -> 10241024",
        "loadFont MarsNeedsCunnilingus.ttf 48",
    };
    // The status of the run's first title and adventure frames, 0 when they made the
    // expected; what they made instead goes to standard error.
    const auto firstFrames = [&] {
        RecordingDrawer& drawer = runDrawer();
        drawer.frame(*application->state());
        drawer.frame(startAdventure(*application));
        application.reset();
        if (drawer.creations == expected)
            return 0;
        std::cerr << "made instead:";
        for (const std::string& creation : drawer.creations)
            std::cerr << " [" << creation << "]";
        std::cerr << std::endl;
        return 1;
    };
    // The screens keep what they made for the rest of the run, so these frames are
    // drawn in a process of their own (gtest starts this test afresh there), whichever
    // tests ran before this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(firstFrames()), testing::ExitedWithCode(0), "");
}

TEST_F(Screens, EveryWayOutOfTheAdventureStopsTheEngineCallingIt) {
    // The engine tells its listener at each wrap of the loop; a destroyed adventure
    // still registered would be called after it is gone. Whether it is still
    // registered is asked directly: a call into freed memory often goes unnoticed
    // outside the sanitizer build.
    const std::function<void(Application&)> ways[] = {
        [](Application& a) { pressKey(a, SDLK_ESCAPE); },
        [](Application& a) {
            typeKeys(a, "exit");
            pressKey(a, SDLK_RETURN);
        },
        [](Application& a) {
            typeKeys(a, "go home");
            pressKey(a, SDLK_RETURN);
        },
        [](Application& a) { a.switchState("TitleScreen", ""); },
    };
    // Two whole loops of 16 steps (about 88270 frames each) pass step 0 at least once.
    constexpr int twoLoops = 2 * 88270 + 512;
    std::vector<float> buffer(2 * 512);
    for (std::size_t way = 0; way < std::size(ways); ++way) {
        SCOPED_TRACE(testing::Message() << "way " << way);
        TextAdventure& adventure = startAdventure(*application);
        ASSERT_EQ(AudioSingleton::instance().listener(), static_cast<AudioSingleton::Callback*>(&adventure));
        ways[way](*application);
        ASSERT_EQ(stateName(), "TitleScreen");
        EXPECT_EQ(AudioSingleton::instance().listener(), nullptr);
        for (int frames = 0; frames < twoLoops; frames += 512)
            AudioSingleton::instance().process(buffer.data(), 512);
    }
}
