// A new adventure's random layout, and the world's invariants under any typing.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "util/RandomGenerator.h"

namespace {

class Adventure : public testing::Test {
protected:
    void SetUp() override { application = smallApplication(); }
    void TearDown() override { application.reset(); }

    std::unique_ptr<Application> application;
};

constexpr int placedCounts[4] = {8, 1, 8, 2};

/// What must hold after every command: items of a kind never multiply, cells and
/// the player stay on the grid, the drums stay untouched, and the engine plays
/// exactly the items lying in the world, except a step silenced by dropping an
/// item onto one of its own kind in the same room.
void expectInvariants(const TextAdventure& adventure) {
    const AdventureWorld& world = adventure.getWorld();
    ASSERT_GE(world.playerColumn, 0);
    ASSERT_LE(world.playerColumn, 15);
    ASSERT_GE(world.playerRow, 0);
    ASSERT_LE(world.playerRow, 7);
    for (int kind = 0; kind < 4; ++kind) {
        int items = world.carrying[kind] ? 1 : 0;
        for (int column = 0; column < 16; ++column) {
            const int row = world.itemRows[kind][column];
            ASSERT_GE(row, -1);
            ASSERT_LE(row, 7);
            items += row >= 0;
            const int cell = AudioSingleton::instance().step(kind, column);
            ASSERT_TRUE(cell == row || (cell == -1 && row >= 0))
                << "kind " << kind << " column " << column << ": world " << row << ", engine " << cell;
        }
        ASSERT_LE(items, placedCounts[kind]);
    }
    for (int track = 4; track < 8; ++track)
        for (int step = 0; step < 16; ++step)
            ASSERT_EQ(AudioSingleton::instance().step(track, step), -1);
    ASSERT_EQ(adventure.getRoomDescription(), roomDescriptionOf(world));
    ASSERT_EQ(adventure.getInventoryText(), inventoryTextOf(world));
}

} // namespace

TEST_F(Adventure, NewAdventurePlaces19ItemsOnePerColumnPerKindAndWritesThemAsNotes) {
    for (std::uint32_t seed = 0; seed < 3000; seed += 97) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        application->switchState("TitleScreen", "");
        RandomGenerator::instance().setState(seed);
        pressKey(*application, 'a');
        const TextAdventure* adventure = adventureOf(*application);
        ASSERT_NE(adventure, nullptr);
        const AdventureWorld& world = adventure->getWorld();

        EXPECT_EQ(world.playerColumn, 0);
        EXPECT_EQ(world.playerRow, 7);
        for (int kind = 0; kind < 4; ++kind) {
            EXPECT_FALSE(world.carrying[kind]);
            int placed = 0;
            for (const int row : world.itemRows[kind]) {
                EXPECT_GE(row, -1);
                EXPECT_LE(row, 7);
                placed += row >= 0;
            }
            EXPECT_EQ(placed, placedCounts[kind]) << "kind " << kind;
        }
        EXPECT_EQ(melodicSteps(), world.itemRows);
        EXPECT_EQ(adventure->getRoomDescription(), roomDescriptionOf(world));
        EXPECT_EQ(adventure->getInventoryText(), "You are carrying:\nnothing");
        EXPECT_EQ(adventure->getResponseText(), "");
    }
}

TEST_F(Adventure, LayoutFollowsTheGeneratorsDrawsColumnThenRowRedrawingTakenColumns) {
    const std::uint32_t seed = 20260101;
    application->switchState("TitleScreen", "");
    RandomGenerator::instance().setState(seed);
    pressKey(*application, 'a');
    const AdventureWorld placed = adventureOf(*application)->getWorld();
    const std::uint32_t stateAfter = RandomGenerator::instance().state();

    // Replay the draws the layout must have consumed, kind by kind.
    RandomGenerator& random = RandomGenerator::instance();
    random.setState(seed);
    AdventureWorld expected;
    for (int kind = 0; kind < 4; ++kind)
        for (int remaining = placedCounts[kind]; remaining > 0;) {
            const int column = random.randomInt(16);
            if (expected.itemRows[kind][column] != -1)
                continue;
            expected.itemRows[kind][column] = random.randomInt(8);
            --remaining;
        }
    EXPECT_EQ(placed, expected);
    EXPECT_EQ(stateAfter, random.state()) << "no other draws while the adventure is built";
}

TEST_F(Adventure, ThousandsOfRandomTypedLinesKeepTheWorldWhole) {
    // Words that make real commands, mixed with any typeable characters, so moves,
    // pick-ups, drops, replacements and leaving all happen among the noise.
    const std::vector<std::string> words = {
        "go", "walk", "run", "north", "south", "east", "west", "take", "pick", "up", "grab", "drop",
        "put", "down", "play", "throw", "bass", "pad", "hi", "duck", "the", "hello", "time", "help",
        "exit", "quit", "goodbye", "home", " ", "  ", "(", ")", "-", ".", "0", "9",
    };
    const std::string typeable = " ()-.0123456789abcdefghijklmnopqrstuvwxyz";
    RandomGenerator::instance().setState(424242);
    std::uint32_t noise = 1;
    auto next = [&noise](std::uint32_t n) {
        noise = noise * 1664525u + 1013904223u;
        return (noise >> 8) % n;
    };
    int leaves = 0;
    int lines = 0;
    TextAdventure* adventure = &startAdventure(*application);
    for (; lines < 4000; ++lines) {
        std::string line;
        const std::uint32_t length = next(10) == 0 ? next(3000) : next(12);
        while (line.size() < length) {
            if (next(3) == 0) {
                line += typeable[next(static_cast<std::uint32_t>(typeable.size()))];
            } else {
                line += words[next(static_cast<std::uint32_t>(words.size()))];
                if (next(2) == 0)
                    line += ' ';
            }
        }
        typeKeys(*application, line);
        if (next(7) == 0)
            pressKey(*application, SDLK_BACKSPACE);
        pressKey(*application, SDLK_RETURN);

        if (application->state()->name() == "TitleScreen") {
            ++leaves;
            ASSERT_TRUE(stepTableEmpty());
            adventure = &startAdventure(*application);
        }
        ASSERT_EQ(adventureOf(*application), adventure);
        ASSERT_EQ(adventure->getInputLine(), "");
        ASSERT_NO_FATAL_FAILURE(expectInvariants(*adventure)) << "after '" << line << "'";
    }
    EXPECT_GT(leaves, 0) << "the mix should reach the leaving commands too";
}
