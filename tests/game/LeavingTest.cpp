// The leaving words on the adventure screen: back to a silent title screen.
#include <gtest/gtest.h>

#include "GameTestSupport.h"

// Runs five leaving lines through one application, starting a new adventure before each. Starting
// must put steps in the table, so finding it empty afterwards shows that leaving cleared it; even
// "quit" leaves the application running.
TEST(AdventureScreen, LeavingWordsReturnToASilentTitleScreen) {
    const std::unique_ptr<Application> application = smallApplication();
    for (const char* line : {"go home", "walk home", "exit", "quit", "goodbye"}) {
        SCOPED_TRACE(line);
        startAdventure(*application);
        ASSERT_FALSE(stepTableEmpty());
        typeKeys(*application, line);
        pressKey(*application, SDLK_RETURN);
        ASSERT_NE(application->state(), nullptr);
        EXPECT_EQ(application->state()->name(), "TitleScreen");
        EXPECT_TRUE(stepTableEmpty());
        EXPECT_FALSE(application->isQuitRequested());
    }
}
