// The game in a browser page: the page drives the frames (one Application::frame per
// animation frame), the canvas follows what is visible of the page at the screen's
// pixel density, and the adventure's text goes to the page in its parts (room,
// inventory, answer, each as tindlebay-text prints it) after each command, for players
// who listen rather than look: the page picks what is new to say.
#include <SDL/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/FatalError.h"
#include "game/AdventureWorld.h"
#include "game/GameStates.h"
#include "game/TextAdventure.h"
#include "util/RandomGenerator.h"

namespace {

// clang-format off
EM_JS(void, pageAnnounceTitle, (const char* text), {
    if (Module.announce)
        Module.announce({title: UTF8ToString(text)});
});

// adventure: which one (a new number: everything is new); column and row: where the
// player stands (a move to a room that reads the same is still a move).
EM_JS(void, pageAnnounceAdventure, (double adventure, int column, int row, const char* room,
                                    const char* inventory, const char* answer), {
    if (Module.announce)
        Module.announce({adventure: adventure, place: column + ',' + row, room: UTF8ToString(room),
                         inventory: UTF8ToString(inventory), answer: UTF8ToString(answer)});
});

EM_JS(void, pageStartFailed, (const char* message), {
    if (Module.startFailed)
        Module.startFailed(UTF8ToString(message));
});

EM_JS(void, pageGameEnded, (), {
    if (Module.gameEnded)
        Module.gameEnded();
});

// The page's ?seed=N, as tindlebay-text's --seed N: the same world and answers for
// the same number (tests compare the two). -1 when the page names none or no number.
EM_JS(double, pageSeed, (), {
    const text = new URLSearchParams(window.location.search).get('seed');
    if (text === null || !/^[0-9]{1,10}$/.test(text) || Number(text) > 4294967295)
        return -1;
    return Number(text);
});

// The size to draw at, in the canvas's pixels: the page fits the canvas to what is
// visible and picks its pixel density (touch.js); the window's size where it cannot.
EM_JS(void, pageCanvasSize, (int* size), {
    const fitted = Module.fitCanvas ? Module.fitCanvas() : {width: window.innerWidth, height: window.innerHeight};
    HEAP32[size >> 2] = Math.floor(fitted.width || 0);
    HEAP32[(size >> 2) + 1] = Math.floor(fitted.height || 0);
});

// The glyphs (the items' pictures) are not in the data preloaded for the title: the
// page fetches their pack once asked (page/post.js) and says when they are in.
EM_JS(void, pageFetchGlyphs, (), {
    Module.fetchGlyphs();
});

EM_JS(int, pageGlyphsArrived, (), {
    return Module.glyphsArrived ? 1 : 0;
});

// The page saw the game's canvas refuse WebGL (page/page.js) and has said so.
EM_JS(int, pageLacksWebgl, (), {
    return Module.webglRefused ? 1 : 0;
});

EM_JS(void, pageShowsTitle, (int title), {
    if (Module.showsTitle)
        Module.showsTitle(title !== 0);
});
// clang-format on

// What the page says on the title screen, where the terminal front end prints nothing.
constexpr const char* titleText =
    "Tindlebay. Press a key, click or press a gamepad button to start an adventure; "
    "Escape on this screen ends the game.\n";

struct Page {
    Application* game = nullptr;
    // What the live region was last given: whether anything yet, for which adventure
    // (0: the title), and after how many of its commands.
    bool announced = false;
    unsigned long adventure = 0;
    unsigned long commands = 0;
    int width = 0;
    int height = 0;
    // Whether the page was last told the title shows: -1 before it was told anything.
    int title = -1;
    bool glyphsAsked = false;
    bool glyphsLoaded = false;
};

Page page;

void announceState() {
    auto* adventure = dynamic_cast<TextAdventure*>(page.game->state());
    if (adventure == nullptr) {
        if (!page.announced || page.adventure != 0)
            pageAnnounceTitle(titleText);
        page.adventure = 0;
        page.announced = true;
        return;
    }
    // By the adventure's number: Escape and a key within one frame replace it by a new
    // one without the title ever being seen here, and its count may well be the same.
    if (page.announced && adventure->adventureNumber() == page.adventure &&
        adventure->commandsRun() == page.commands)
        return;
    page.adventure = adventure->adventureNumber();
    page.announced = true;
    page.commands = adventure->commandsRun();
    const AdventureWorld& world = adventure->getWorld();
    pageAnnounceAdventure(static_cast<double>(page.adventure), world.playerColumn, world.playerRow,
                          adventure->getRoomDescription().c_str(), adventure->getInventoryText().c_str(),
                          adventure->getResponseText().c_str());
}

void followScreen() {
    const int title = dynamic_cast<TextAdventure*>(page.game->state()) == nullptr ? 1 : 0;
    if (title != page.title)
        pageShowsTitle(title);
    page.title = title;
}

void followWindow() {
    int size[2] = {0, 0};
    pageCanvasSize(size);
    const int width = size[0];
    const int height = size[1];
    if (width <= 0 || height <= 0 || (width == page.width && height == page.height))
        return;
    page.width = width;
    page.height = height;
    emscripten_set_canvas_element_size("#canvas", width, height);
    page.game->resizeWindow(width, height);
}

void frame() {
    followWindow();
    page.game->openNewJoysticks();
    if (!page.glyphsLoaded && pageGlyphsArrived()) {
        page.game->begin();
        page.glyphsLoaded = true;
    }
    // Until the glyphs are in, the title is drawn but takes no key, click or button:
    // they wait, and start the adventure once it can show its items.
    if (page.game->frame(false, page.glyphsLoaded)) {
        announceState();
        followScreen();
        // Only now: on a slow link the glyphs would share it with what the title needs.
        if (!page.glyphsAsked)
            pageFetchGlyphs();
        page.glyphsAsked = true;
        return;
    }
    // Escape on the title screen: the game ends as on the desktop, its music with it.
    emscripten_cancel_main_loop();
    delete page.game;
    page.game = nullptr;
    pageGameEnded();
}

} // namespace

int main() {
    // Before the engine exists: its first draw picks the pitch file, then the first
    // adventure is placed, as in tindlebay-text.
    if (const double seed = pageSeed(); seed >= 0)
        RandomGenerator::instance().setState(static_cast<std::uint32_t>(seed));
    try {
        page.game = new Application(std::vector<std::string>(), gameStates());
    } catch (const FatalError& error) {
        // Not "the game has ended": the page says it could not start, and why.
        std::printf("%s\n", error.message().c_str());
        std::fflush(stdout);
        pageStartFailed(error.message().c_str());
        return 0;
    }
    // Nothing to draw on: the game stops before its first frame, and the page's
    // message about WebGL stays.
    if (pageLacksWebgl()) {
        delete page.game;
        page.game = nullptr;
        return 0;
    }
    page.width = page.game->getWindowWidth();
    page.height = page.game->getWindowHeight();
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
