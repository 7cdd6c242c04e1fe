// Typed lines against the answer, the world change and the step-table change, on
// the adventure alone: a plain step table and a generator of the test's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include "AdventureTestSupport.h"
#include "game/AdventureModel.h"
#include "game/AdventureText.h"
#include "game/CommandInterpreter.h"
#include "util/RandomGenerator.h"

namespace {

// The values 0 to 3 index the rows of itemRows, the carrying flags and the step-table tracks
// alike, so reordering them would point the tests at other items. The enum is unscoped so that a
// Kind can serve as an index without a cast.
enum Kind { bass, pad, hi, duck };

/// A known layout: a bass and a hi in the start column, a duck next door, a pad
/// far away, a second bass and hi elsewhere.
AdventureWorld fixtureWorld(int column, int row, std::initializer_list<Kind> carried) {
    // A cell itemRows[kind][column] holds the row where that item lies, or -1 for none. A column
    // can therefore hold at most one item of a kind: itemRows[bass][0] = 7 puts a bass at column
    // 0, row 7.
    AdventureWorld world;
    world.itemRows[bass][0] = 7;
    world.itemRows[bass][1] = 2;
    world.itemRows[pad][5] = 5;
    world.itemRows[hi][0] = 3;
    world.itemRows[hi][15] = 3;
    world.itemRows[duck][1] = 7;
    world.playerColumn = column;
    world.playerRow = row;
    // Carrying an item does not remove one of the same kind from the rooms. With {bass} at (0, 7)
    // the player holds a bass and stands beside another, which the "You already have" and
    // same-room drop tests need.
    for (const Kind kind : carried)
        world.carrying[kind] = true;
    return world;
}

class Interpreter : public testing::Test {
protected:
    // begin() places the items from the generator, so the layout depends on its seed. Tests that
    // need known positions call loadWorld with a fixtureWorld afterwards.
    void SetUp() override { adventure.begin(); }

    /// Runs line as the command; returns the reply the generator would have given,
    /// so random answers can be checked without guessing.
    const char* run(const std::string& line, std::uint32_t seed = 12345) {
        // The same seed is set twice: once to draw the index the interpreter would draw, and again
        // so that execute starts from the identical state. Without the second call the command
        // would get the next number, and the prediction and the callers' checks of the generator's
        // state would both fail.
        random.setState(seed);
        const char* predicted = randomReplies[random.randomInt(20)];
        random.setState(seed);
        // The outcome is kept in the fixture because the return value is already taken by the
        // prediction, which is meaningful only when the command gives a random reply.
        outcome = adventure.execute(line);
        return predicted;
    }

    // Members are constructed in declaration order, and the model is built on steps and random, so
    // both must stay declared before adventure.
    StepCells steps;
    RandomGenerator random{12345};
    AdventureModel adventure{steps, random};
    AdventureModel::Outcome outcome = AdventureModel::Outcome::stayed;
};

// A separate copy of the replies, in index order, so that a changed wording or a swapped pair in
// the game's own table fails a test. The run helper reads the game's table and would not notice.
const std::array<const char*, 20> replyTexts = {
    "I don't wanna.",
    "I think you're being a little optimistic there.",
    "Just relax and listen to the music.",
    "Why must you press me so?",
    "That's too much hard work.",
    "I wouldn't do that if I were you.",
    "This is your only warning...",
    "Writing responses is hard.",
    "That was a lie.",
    "I wasn't lying, you know.",
    "Can you find the mythical pad?",
    "One more response and I can upload the game and go to bed.",
    "You're not even trying, are you?",
    "Nope.",
    "Well, if you're going to be like that...",
    "That wasn't very sensible.",
    "I keep telling you, but do you listen?",
    "Hmph.",
    "Have you found the cheat code yet?",
    "No. Just, no.",
};

// Null marks "expect the predicted reply". An empty string cannot do this, since it is the
// expected answer to a successful move, pick-up or drop.
constexpr const char* randomReply = nullptr;

} // namespace

TEST_F(Interpreter, TypedLinesChangeTheWorldTheAnswerAndTheMusic) {
    using Change = std::function<void(AdventureWorld&)>;
    // Columns run from 0 to 15 and rows from 0 to 7, with north lowering the row and east raising
    // the column.
    struct Case {
        const char* line;
        int column, row;
        // An initializer_list does not own its elements. They live as long as the cases array
        // because the cases are brace-initialised in place; a Case copied somewhere that outlives
        // the array would refer to dead elements.
        std::initializer_list<Kind> carried;
        const char* response;  // randomReply for one of the twenty replies
        Change change;         // the expected change to the world; empty for none
    };
    // The rows also pin the order of checks. With a bass in hand, "steal bass" at (0, 7) answers
    // "You already have a bass.", but "grab bass" at (0, 6) answers "There is no bass here.", so
    // presence is checked before carrying. Spaces count too: "go  north" leaves " north" after the
    // first space, which is no direction and is echoed with its space, while "take bass " has an
    // empty object after its last space.
    const Case cases[] = {
        // Movement: direction after the first space; refusals at the edges.
        {"go north", 0, 7, {}, "", [](AdventureWorld& w) { w.playerRow = 6; }},
        {"Go NORTH", 0, 7, {}, "", [](AdventureWorld& w) { w.playerRow = 6; }},
        {"walk west", 3, 3, {}, "", [](AdventureWorld& w) { w.playerColumn = 2; }},
        {"move east", 3, 3, {}, "", [](AdventureWorld& w) { w.playerColumn = 4; }},
        {"run south", 3, 3, {}, "", [](AdventureWorld& w) { w.playerRow = 4; }},
        {"saunter north", 3, 3, {}, "", [](AdventureWorld& w) { w.playerRow = 2; }},
        {"jump east", 0, 7, {}, "", [](AdventureWorld& w) { w.playerColumn = 1; }},
        {"walk north", 4, 0, {}, "You cannot go north.", {}},
        {"move south", 4, 7, {}, "You cannot go south.", {}},
        {"run west", 0, 3, {}, "You cannot go west.", {}},
        {"saunter east", 15, 3, {}, "You cannot go east.", {}},
        {"go to north", 3, 3, {}, "You cannot go to north.", {}},
        {"go  north", 3, 3, {}, "You cannot go  north.", {}},
        {"go north ", 3, 3, {}, "You cannot go north .", {}},
        {"go ", 3, 3, {}, "You cannot go .", {}},
        {"go exit", 3, 3, {}, "You cannot go exit.", {}},
        {"go", 3, 3, {}, randomReply, {}},
        {"gonorth", 3, 3, {}, randomReply, {}},
        // Pick-up: object after the last space.
        {"take bass", 0, 7, {}, "", [](AdventureWorld& w) { w.carrying[bass] = true, w.itemRows[bass][0] = -1; }},
        {"pick up the bass", 0, 7, {}, "",
         [](AdventureWorld& w) { w.carrying[bass] = true, w.itemRows[bass][0] = -1; }},
        {"take the shiny duck", 1, 7, {}, "",
         [](AdventureWorld& w) { w.carrying[duck] = true, w.itemRows[duck][1] = -1; }},
        {"pluck hi", 0, 3, {}, "", [](AdventureWorld& w) { w.carrying[hi] = true, w.itemRows[hi][0] = -1; }},
        {"grab that hi", 15, 3, {}, "", [](AdventureWorld& w) { w.carrying[hi] = true, w.itemRows[hi][15] = -1; }},
        {"loot pad", 0, 7, {}, "There is no pad here.", {}},
        {"take hi", 0, 7, {}, "There is no hi here.", {}},  // the hi of this column lies in row 3
        {"steal bass", 0, 7, {bass}, "You already have a bass.", {}},
        {"grab bass", 0, 6, {bass}, "There is no bass here.", {}},
        {"take duck", 1, 7, {duck}, "You already have a duck.", {}},
        {"take duck", 0, 7, {}, "There is no duck here.", {}},
        {"grab pad", 5, 5, {pad}, "You already have a pad.", {}},
        {"pluck hi", 0, 3, {hi}, "You already have a hi.", {}},
        {"grab banana", 0, 7, {}, "There is no banana here.", {}},
        {"take ", 0, 7, {}, "There is no  here.", {}},
        {"take bass ", 0, 7, {}, "There is no  here.", {}},
        {"take", 0, 7, {}, randomReply, {}},
        {"pick up", 0, 7, {}, randomReply, {}},
        {"pick bass", 0, 7, {}, randomReply, {}},
        // Drop: object after the last space; the note goes to the player's room.
        {"drop bass", 0, 7, {}, "You're not carrying a bass.", {}},
        {"throw pad", 0, 7, {}, "You're not carrying a pad.", {}},
        {"play hi", 0, 7, {}, "You're not carrying a hi.", {}},
        {"erect duck", 0, 7, {}, "You're not carrying a duck.", {}},
        {"drop banana", 0, 7, {bass}, "You are not carrying a banana.", {}},
        {"drop ", 0, 7, {}, "You are not carrying a .", {}},
        {"place bass", 3, 4, {bass}, "", [](AdventureWorld& w) { w.carrying[bass] = false, w.itemRows[bass][3] = 4; }},
        {"put down pad", 6, 0, {pad}, "", [](AdventureWorld& w) { w.carrying[pad] = false, w.itemRows[pad][6] = 0; }},
        {"erect hi", 7, 1, {hi}, "", [](AdventureWorld& w) { w.carrying[hi] = false, w.itemRows[hi][7] = 1; }},
        {"play duck", 8, 2, {duck}, "", [](AdventureWorld& w) { w.carrying[duck] = false, w.itemRows[duck][8] = 2; }},
        {"throw the duck", 9, 3, {duck, bass}, "",
         [](AdventureWorld& w) { w.carrying[duck] = false, w.itemRows[duck][9] = 3; }},
        // Another bass in this column (row 2) is replaced and gone.
        {"drop bass", 1, 7, {bass}, "", [](AdventureWorld& w) { w.carrying[bass] = false, w.itemRows[bass][1] = 7; }},
        // Whole-line words.
        {"hello", 3, 3, {}, "Hello, how are you?", {}},
        {"HELLO", 3, 3, {}, "Hello, how are you?", {}},
        {"help", 3, 3, {}, "Go places, pick things up, drop them again.", {}},
        {"?", 3, 3, {}, "Go places, pick things up, drop them again.", {}},
        {"hello ", 3, 3, {}, randomReply, {}},
        {" help", 3, 3, {}, randomReply, {}},
        {"home", 3, 3, {}, randomReply, {}},
        {"exit ", 3, 3, {}, randomReply, {}},
        {"", 3, 3, {}, randomReply, {}},
        {"xyzzy", 3, 3, {}, randomReply, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.line << "' at (" << c.column << ", " << c.row << ")");
        // Loading a complete world for each case makes the rows independent of their order. It
        // resets the notes in the step table as well as the model's world.
        const AdventureWorld before = fixtureWorld(c.column, c.row, c.carried);
        AdventureWorld expected = before;
        if (c.change)
            c.change(expected);
        adventure.loadWorld(before);

        const std::uint32_t seed = 777;
        const char* predicted = run(c.line, seed);

        // An ASSERT ends the whole test here, so later cases do not run after a command has
        // unexpectedly left the adventure. The checks below are EXPECTs and let the remaining
        // cases continue.
        ASSERT_EQ(outcome, AdventureModel::Outcome::stayed);
        EXPECT_EQ(adventure.getResponseText(), c.response ? c.response : predicted);
        EXPECT_EQ(adventure.getWorld(), expected);
        // World and step table may be compared directly because no row drops an item onto the same
        // kind in the same room. That case makes the two differ and has its own test below.
        EXPECT_EQ(melodicSteps(steps), expected.itemRows);
        // Both texts are computed from the expected world, so these two checks show that the
        // model's stored texts follow the change; they do not pin the wording.
        EXPECT_EQ(adventure.getRoomDescription(), roomDescriptionOf(expected));
        EXPECT_EQ(adventure.getInventoryText(), inventoryTextOf(expected));
        // The generator's state goes up by one per draw, so it doubles as a draw counter: 777 must
        // stay 777 after a fixed answer and become 778 after a random one.
        if (c.response) {
            EXPECT_EQ(random.state(), seed) << "only a random reply draws";
        } else {
            EXPECT_EQ(random.state(), seed + 1) << "a random reply draws exactly once";
        }
    }
}

TEST_F(Interpreter, RandomRepliesAreTheTwentyTextsByIndex) {
    std::array<bool, 20> seen{};
    // Seeds are tried until an index turns up for the first time, so the command runs at most
    // twenty times, not 2000.
    for (std::uint32_t seed = 0; seed < 2000; ++seed) {
        random.setState(seed);
        const int index = random.randomInt(20);
        if (seen[index])
            continue;
        seen[index] = true;
        // run sets the seed again itself, so the draw made above to learn the index does not shift
        // the reply.
        run("what now", seed);
        EXPECT_EQ(adventure.getResponseText(), replyTexts[index]) << "reply " << index;
    }
    // Without this check, an index that never came up would leave its reply untested while the
    // test still passed.
    for (int index = 0; index < 20; ++index)
        EXPECT_TRUE(seen[index]) << "no seed below 2000 gives reply " << index;
}

TEST_F(Interpreter, LeavingCommandsEndTheAdventureChangingNothingAndItsEndSilencesTheItems) {
    for (const char* line : {"go home", "walk home", "jump home", "exit", "quit", "goodbye", "QUIT", "Go Home"}) {
        SCOPED_TRACE(line);
        // A new table and model for each command, since the previous one has ended its adventure.
        // The fixture's generator is shared and runs on, so the layouts come from different
        // generator states.
        StepCells table;
        AdventureModel model(table, random);
        model.begin();
        const AdventureWorld before = model.getWorld();
        const auto notes = melodicSteps(table);
        const std::string room = model.getRoomDescription();
        // Read after begin(), which draws from the generator itself; taken earlier, the state
        // would differ even if leaving drew nothing.
        const std::uint32_t state = random.state();

        EXPECT_EQ(model.execute(line), AdventureModel::Outcome::left);
        EXPECT_EQ(model.getWorld(), before);
        EXPECT_EQ(melodicSteps(table), notes) << "the notes stay until the adventure's end silences them";
        EXPECT_EQ(model.getRoomDescription(), room);
        EXPECT_EQ(random.state(), state) << "leaving draws nothing";

        // Leaving does not clear the notes; this separate static call does, and it needs just the
        // table, not the model. The check after it covers all tracks, not only the four item
        // tracks.
        AdventureModel::silenceItems(table);
        EXPECT_TRUE(stepTableEmpty(table));
    }
}

// A plain TEST, because the fixture always hands its model a generator and so could not show the
// default.
TEST(AdventureModel, DrawsFromTheProcessWideGeneratorUnlessGivenOne) {
    StepCells steps;
    RandomGenerator& shared = RandomGenerator::instance();
    shared.setState(99);
    AdventureModel sharing(steps);
    sharing.begin();
    const AdventureWorld placed = sharing.getWorld();
    EXPECT_NE(shared.state(), 99u);

    StepCells ownSteps;
    RandomGenerator own(99);
    // This state serves two checks: the private generator, also started at 99, must end at the
    // same value, which means equally many draws, and the shared one must still hold it after the
    // second model has begun.
    const std::uint32_t sharedAfter = shared.state();
    AdventureModel owning(ownSteps, own);
    owning.begin();
    EXPECT_EQ(owning.getWorld(), placed) << "the same seed gives the same layout";
    EXPECT_EQ(own.state(), sharedAfter);
    EXPECT_EQ(shared.state(), sharedAfter) << "a model given its own generator leaves the shared one alone";
}

TEST_F(Interpreter, DroppingOntoTheSameKindInTheSameRoomSilencesItsStepUntilPickedUpAndDroppedAgain) {
    adventure.loadWorld(fixtureWorld(0, 7, {bass}));
    // Confirms that the loaded note sounds before the drop. Were the step already empty, the drop
    // would switch it on and the test would no longer show the toggle.
    ASSERT_EQ(steps.step(bass, 0), 7);

    run("drop bass");
    EXPECT_EQ(adventure.getResponseText(), "");
    EXPECT_EQ(adventure.getWorld().itemRows[bass][0], 7) << "one bass still lies here";
    EXPECT_FALSE(adventure.getWorld().carrying[bass]);
    EXPECT_EQ(steps.step(bass, 0), -1) << "the engine's set toggles the note off";

    // World and table disagree at this point: the cell is 7 but the step is -1. Taking the bass
    // sets the cell to -1 and must leave the step silent rather than toggle it back, so the next
    // drop sets 7 in both.
    run("take bass");
    EXPECT_EQ(steps.step(bass, 0), -1);
    run("drop bass");
    EXPECT_EQ(steps.step(bass, 0), 7);
    // Column 0 is the western edge and row 7 the southern one, which leaves just the north and
    // east doors.
    EXPECT_EQ(adventure.getRoomDescription(),
              "You are standing in a room. There are 2 doors: North, and East.\nThere is a bass here.");
}

TEST_F(Interpreter, TimeAnswersTheLocalTimeInTheClassic25CharacterForm) {
    // The clock may tick while the command runs, so the times before and after bracket it and the
    // text of any second between them is accepted.
    const std::time_t before = std::time(nullptr);
    run("time");
    const std::time_t after = std::time(nullptr);
    std::vector<std::string> possible;
    for (std::time_t t = before; t <= after; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        possible.push_back(asctimeText(local));
    }
    EXPECT_THAT(possible, testing::Contains(adventure.getResponseText()));
    EXPECT_EQ(adventure.getResponseText().size(), 25u);
    EXPECT_EQ(adventure.getResponseText().back(), '\n');
}

TEST(AsctimeText, MatchesTheCLibrarysAsctimeWithEnglishNames) {
    std::tm known{};
    // tm_year counts from 1900, tm_mon from 0 for January and tm_wday from 0 for Sunday, so 93, 5
    // and 3 give 1993, June and Wednesday.
    known.tm_year = 93, known.tm_mon = 5, known.tm_mday = 30, known.tm_wday = 3;
    known.tm_hour = 21, known.tm_min = 49, known.tm_sec = 8;
    EXPECT_EQ(asctimeText(known), "Wed Jun 30 21:49:08 1993\n");

    // Single-digit days are right-aligned; every month and weekday name appears.
    for (std::time_t t = 0; t < 400L * 86400; t += 86400 * 13 + 3661) {
        // UTC keeps the sampled dates independent of the machine's time zone. The step of 13 days,
        // 1 hour, 1 minute and 1 second moves the time fields as well and shifts the weekday by
        // six, so the weekdays all come round.
        std::tm utc{};
        gmtime_r(&t, &utc);
        // asctime_r needs room for at least 26 characters: the 25 of the text and the terminating
        // null.
        char reference[32];
        asctime_r(&utc, reference);
        EXPECT_EQ(asctimeText(utc), reference);
    }
}

// What the terminal prints and the page announces: one line per part, the answer only
// when there is one, and a part that already ends its line (the time) not doubled.
TEST(AdventureText, EndsEachPartOnceAndLeavesAnEmptyLine) {
    // The last case shows which line ends are unconditional: the empty room and inventory still
    // give one each, the empty answer gives none, and the closing empty line adds the third.
    const struct {
        const char* room;
        const char* inventory;
        const char* answer;
        const char* text;
    } cases[] = {
        {"Room.", "You are carrying:\nnothing", "", "Room.\nYou are carrying:\nnothing\n\n"},
        {"Room.", "Carrying.", "Hello, how are you?", "Room.\nCarrying.\nHello, how are you?\n\n"},
        {"Room.", "Carrying.", "Wed Jun 30 21:49:08 1993\n", "Room.\nCarrying.\nWed Jun 30 21:49:08 1993\n\n"},
        {"", "", "", "\n\n\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(adventureText(c.room, c.inventory, c.answer), c.text) << c.answer;
}
