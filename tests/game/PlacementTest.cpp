// A new adventure's random layout, and the world's invariants under any typing, on
// the adventure alone: a plain step table and a generator of the test's own.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AdventureTestSupport.h"
#include "game/AdventureModel.h"
#include "util/RandomGenerator.h"

namespace {

class Adventure : public testing::Test {
protected:
    StepCells steps;
    RandomGenerator random{1};
};

constexpr int placedCounts[4] = {8, 1, 8, 2};

/// What must hold after every command: items of a kind never multiply, cells and
/// the player stay on the grid, the drums stay untouched, and the engine plays
/// exactly the items lying in the world, except a step silenced by dropping an
/// item onto one of its own kind in the same room.
void expectInvariants(const AdventureModel& adventure, const StepWriter& steps) {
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
            const int cell = steps.step(kind, column);
            ASSERT_TRUE(cell == row || (cell == -1 && row >= 0))
                << "kind " << kind << " column " << column << ": world " << row << ", engine " << cell;
        }
        ASSERT_LE(items, placedCounts[kind]);
    }
    for (int track = 4; track < 8; ++track)
        for (int step = 0; step < 16; ++step)
            ASSERT_EQ(steps.step(track, step), -1);
    ASSERT_EQ(adventure.getRoomDescription(), roomDescriptionOf(world));
    ASSERT_EQ(adventure.getInventoryText(), inventoryTextOf(world));
}

} // namespace

TEST_F(Adventure, NewAdventurePlaces19ItemsOnePerColumnPerKindAndWritesThemAsNotes) {
    for (std::uint32_t seed = 0; seed < 3000; seed += 97) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        AdventureModel::silenceItems(steps);
        random.setState(seed);
        AdventureModel model(steps, random);
        model.begin();
        const AdventureModel* adventure = &model;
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
        EXPECT_EQ(melodicSteps(steps), world.itemRows);
        EXPECT_EQ(adventure->getRoomDescription(), roomDescriptionOf(world));
        EXPECT_EQ(adventure->getInventoryText(), "You are carrying:\nnothing");
        EXPECT_EQ(adventure->getResponseText(), "");
    }
}

TEST_F(Adventure, LayoutFollowsTheGeneratorsDrawsColumnThenRowRedrawingTakenColumns) {
    const std::uint32_t seed = 20260101;
    random.setState(seed);
    AdventureModel model(steps, random);
    model.begin();
    const AdventureWorld placed = model.getWorld();
    const std::uint32_t stateAfter = random.state();

    // Replay the draws the layout must have consumed, kind by kind.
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
    random.setState(424242);
    std::uint32_t noise = 1;
    auto next = [&noise](std::uint32_t n) {
        noise = noise * 1664525u + 1013904223u;
        return (noise >> 8) % n;
    };
    int leaves = 0;
    int lines = 0;
    std::optional<AdventureModel> adventure;
    adventure.emplace(steps, random).begin();
    // Typed key by key as on the adventure screen; Return runs the line.
    std::string typed;
    auto press = [&](int symbol) {
        if (AdventureModel::pressKey(typed, symbol)) {
            const AdventureModel::Outcome outcome = adventure->execute(typed);
            typed.clear();
            return outcome;
        }
        return AdventureModel::Outcome::stayed;
    };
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
        for (const char c : line)
            ASSERT_EQ(press(static_cast<unsigned char>(c)), AdventureModel::Outcome::stayed);
        if (next(7) == 0)
            press(8);  // Backspace

        if (press(13) == AdventureModel::Outcome::left) {  // Return
            ++leaves;
            AdventureModel::silenceItems(steps);
            ASSERT_TRUE(stepTableEmpty(steps));
            adventure.emplace(steps, random).begin();
        }
        ASSERT_NO_FATAL_FAILURE(expectInvariants(*adventure, steps)) << "after '" << line << "'";
    }
    EXPECT_GT(leaves, 0) << "the mix should reach the leaving commands too";
}
