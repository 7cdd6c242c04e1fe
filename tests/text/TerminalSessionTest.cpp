// The terminal session in-process, on plain step cells: what it prints after each
// line and what the step table holds then.
#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "game/CommandInterpreter.h"
#include "text/TextOptions.h"

namespace {

// The values serve both as track numbers in the step table and as first index of itemRows, so
// their order must match the game's.
enum Kind { bass, pad, hi, duck };

// Copies tracks 0 to 3 into the shape of AdventureWorld::itemRows, so that the table and the world
// can be compared with one ==. Tracks 4 to 7 are left out here.
std::array<std::array<int, 16>, 4> melodicSteps(const StepWriter& music) {
    std::array<std::array<int, 16>, 4> cells{};
    for (int track = 0; track < 4; ++track)
        for (int step = 0; step < 16; ++step)
            cells[track][step] = music.step(track, step);
    return cells;
}

// Looks at all 8 tracks, not just the four that hold items; -1 marks a step without a note.
bool tableEmpty(const StepWriter& music) {
    for (int track = 0; track < 8; ++track)
        for (int step = 0; step < 16; ++step)
            if (music.step(track, step) != -1)
                return false;
    return true;
}

/// Hands one line to the session and returns what it printed for it.
class Session : public testing::Test {
protected:
    // The opening text is taken out of the stream into first, so that what type returns later
    // belongs to its own line alone.
    void SetUp() override {
        music = seededCells(31);
        session = std::make_unique<TerminalSession>(*music, out);
        session->begin();
        first = take();
    }

    std::string take() {
        std::string printed = out.str();
        out.str("");
        return printed;
    }

    // handleLine returns false once the program should end, so a line that is meant to end it
    // needs expectMore set to false.
    std::string type(const std::string& line, bool expectMore = true) {
        EXPECT_EQ(session->handleLine(line), expectMore) << line;
        return take();
    }

    // The session goes on using music and out after its construction, so both are declared before
    // it and are destroyed after it.
    std::unique_ptr<StepWriter> music;
    std::ostringstream out;
    std::unique_ptr<TerminalSession> session;
    std::string first;
};

// The answer to a line that leaves the adventure, and to later lines that neither start a new one
// nor quit.
const std::string over = std::string(TerminalSession::overLine) + "\n\n";

} // namespace

TEST_F(Session, PrintsTheScreensTextsAfterEveryCommandAndTheEngineFollows) {
    ASSERT_NE(session->adventure(), nullptr);
    EXPECT_EQ(first, session->adventure()->getRoomDescription() + "\n" + session->adventure()->getInventoryText() +
                         "\n\n");
    EXPECT_EQ(melodicSteps(*music), session->adventure()->getWorld().itemRows);

    // A known layout: a bass and a hi at the start, a pad next door, a bass and a duck
    // north of it, another bass two columns east in row 0.
    AdventureWorld world;
    // A cell is itemRows[kind][column] = row. The player starts in column 0, row 7, and rows count
    // down towards the north: going east and then north from the start leads to column 1, row 6,
    // where the second bass and the duck lie.
    world.itemRows[bass][0] = 7;
    world.itemRows[hi][0] = 7;
    world.itemRows[pad][1] = 7;
    world.itemRows[bass][1] = 6;
    world.itemRows[duck][1] = 6;
    world.itemRows[bass][2] = 0;
    session->adventure()->loadWorld(world);

    const std::string start = "You are standing in a room. There are 2 doors: North, and East.";
    const std::string south = "You are standing in a room. here are 3 doors: North, East, and West.";
    const std::string inner = "You are standing in a room. There are 4 doors: North, East, South, and West.";
    const std::string carrying = "You are carrying:\n";
    struct Step {
        const char* line;
        std::string printed;
        int replyFromState;  // >= 0: a random reply drawn from this generator state
    };
    // Each step builds on the world the steps before it left, so they cannot be reordered or run
    // alone. Carried things are listed in the order of Kind, not of taking: the pad is taken after
    // the hi but printed before it. A kind has one row per column, so the bass from column 0,
    // dropped in column 2 at row 6, takes the place of the one in row 0.
    const Step steps[] = {
        {"take bass", start + "\nThere is a hi here.\n" + carrying + "a bass\n\n", -1},
        {"TAKE  the HI\r", start + "\n" + carrying + "a bass, a hi\n\n", -1},
        {"take duck", start + "\n" + carrying + "a bass, a hi\nThere is no duck here.\n\n", -1},
        {"go south", start + "\n" + carrying + "a bass, a hi\nYou cannot go south.\n\n", -1},
        {"go east", south + "\nThere is a pad here.\n" + carrying + "a bass, a hi\n\n", -1},
        {"grab pad", south + "\n" + carrying + "a bass, a pad, a hi\n\n", -1},
        {"go north", inner + "\nThere is a bass, and a duck here.\n" + carrying + "a bass, a pad, a hi\n\n", -1},
        {"steal bass",
         inner + "\nThere is a bass, and a duck here.\n" + carrying + "a bass, a pad, a hi\nYou already have a bass.\n\n",
         -1},
        {"pluck the duck", inner + "\nThere is a bass here.\n" + carrying + "a bass, a pad, a hi, a duck\n\n", -1},
        {"put down pad", inner + "\nThere is a bass, and a pad here.\n" + carrying + "a bass, a hi, a duck\n\n", -1},
        {"go east", inner + "\n" + carrying + "a bass, a hi, a duck\n\n", -1},
        {"drop bass", inner + "\nThere is a bass here.\n" + carrying + "a hi, a duck\n\n", -1},  // replaces row 0
        {"erect hi", inner + "\nThere is a bass, and a hi here.\n" + carrying + "a duck\n\n", -1},
        {"throw duck", inner + "\nThere is a bass, and a hi, and a duck here.\n" + carrying + "nothing\n\n", -1},
        {"drop duck", inner + "\nThere is a bass, and a hi, and a duck here.\n" + carrying +
                          "nothing\nYou're not carrying a duck.\n\n", -1},
        {"drop banana", inner + "\nThere is a bass, and a hi, and a duck here.\n" + carrying +
                            "nothing\nYou are not carrying a banana.\n\n", -1},
        {"Hello", inner + "\nThere is a bass, and a hi, and a duck here.\n" + carrying +
                      "nothing\nHello, how are you?\n\n", -1},
        {"xyzzy!", "", 4242},
        {"", "", 99},  // Return alone
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        std::string expected = step.printed;
        if (step.replyFromState >= 0) {
            // The expected reply is drawn here from the given state, and that draw moves the
            // shared generator on. Setting the same state again below lets the session draw the
            // same number.
            RandomGenerator::instance().setState(static_cast<std::uint32_t>(step.replyFromState));
            expected = inner + "\nThere is a bass, and a hi, and a duck here.\n" + carrying + "nothing\n" +
                       randomReplies[RandomGenerator::instance().randomInt(20)] + "\n\n";
            RandomGenerator::instance().setState(static_cast<std::uint32_t>(step.replyFromState));
        }
        EXPECT_EQ(type(step.line), expected);
        // This has to stop the test, because the next check goes through the pointer.
        ASSERT_NE(session->adventure(), nullptr);
        EXPECT_EQ(melodicSteps(*music), session->adventure()->getWorld().itemRows);
    }
    const AdventureWorld& now = session->adventure()->getWorld();
    EXPECT_EQ(now.itemRows[bass][2], 6) << "the bass dropped replaced the one in row 0";
    EXPECT_EQ(session->loopToKeep()[bass][2], 6);
}

TEST_F(Session, LeavingEndsTheAdventureAnEmptyLineStartsANewOneAndQuitEnds) {
    // Copies, not references: the adventure they come from is gone after the first round of the
    // loop.
    const AdventureWorld firstWorld = session->adventure()->getWorld();
    const StepTable firstLoop = session->loopToKeep();
    // Each round leaves the running adventure, tries two lines that must do nothing, and starts a
    // new one, so the next word again finds an adventure to leave.
    for (const char* leaving : {"go home", "Exit", "quit", "goodbye", "jump home"}) {
        SCOPED_TRACE(leaving);
        // Taken before the line is handled, since leaving empties the step table while loopToKeep
        // must still give the old notes.
        const StepTable before = session->loopToKeep();
        EXPECT_EQ(type(leaving), over);
        EXPECT_EQ(session->adventure(), nullptr);
        EXPECT_TRUE(tableEmpty(*music)) << "the items' parts fall silent, as on the title screen";
        EXPECT_EQ(session->loopToKeep(), before) << "the loop of the adventure just left is kept";

        // Anything but Return or quit only repeats how to go on.
        EXPECT_EQ(type("help"), over);
        EXPECT_EQ(type("hello"), over);
        EXPECT_EQ(session->adventure(), nullptr);

        const std::string printed = type("");
        ASSERT_NE(session->adventure(), nullptr);
        const AdventureModel& model = *session->adventure();
        EXPECT_EQ(printed, model.getRoomDescription() + "\n" + model.getInventoryText() + "\n\n");
        // A new adventure puts the player back at column 0, row 7, whatever the layout.
        EXPECT_EQ(model.getWorld().playerColumn, 0);
        EXPECT_EQ(model.getWorld().playerRow, 7);
        EXPECT_EQ(melodicSteps(*music), model.getWorld().itemRows);
        EXPECT_NE(model.getWorld(), firstWorld) << "a new layout";
    }
    EXPECT_NE(session->loopToKeep(), firstLoop);

    // The same word does two things: with an adventure running it only leaves it, and handleLine
    // still returns true; with none running it returns false and prints nothing.
    EXPECT_EQ(type("quit"), over);
    EXPECT_EQ(type("QUIT", false), "") << "quit once the adventure is over ends the program";
}

TEST(TypeableLine, KeepsWhatTheGamesKeyboardTypes) {
    struct Case {
        const char* line;
        const char* typed;
    };
    // Untypeable characters are dropped, not replaced by a space, so a tab joins two words:
    // "go\tnorth" becomes "gonorth". The two bytes above 127 in "t\xc3\xa4ke" both go, which
    // leaves "tke".
    const Case cases[] = {
        {"Go NORTH", "go north"},
        {"take bass\r", "take bass"},
        {"drop (hi) -2.5", "drop (hi) -2.5"},
        {"go\tnorth", "gonorth"},
        {"t\xc3\xa4ke bass!?", "tke bass"},
        {"\"quit\"", "quit"},
        {"~`!@#$%^&*_+={}[]|\\:;'<>,/", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdventureModel::typeableLine(c.line), c.typed) << c.line;
    // Every byte the game's keyboard types survives alone; nothing else does but capitals.
    for (int byte = 1; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        // Capitals are lowered before typedCharacter is asked, so 'G' is expected as "g". A result
        // of zero means the keyboard has no such character and the line comes out empty.
        const char lower = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : c;
        // The cast to unsigned char keeps bytes from 128 up from arriving as negative numbers
        // where char is signed.
        const char expected = AdventureModel::typedCharacter(static_cast<unsigned char>(lower));
        EXPECT_EQ(AdventureModel::typeableLine(std::string(1, c)), expected ? std::string(1, expected) : "")
            << "byte " << byte;
    }
}

TEST(CommandOf, SpacingThatCannotBeHeardChangesNoCommand) {
    struct Case {
        const char* line;
        const char* command;
    };
    // Tabs count as spaces here, runs of spaces shrink to one and both ends are trimmed. The order
    // shows in "take ~ bass": removing "~" first leaves two spaces that then shrink to one, while
    // the other way round both would stay.
    const Case cases[] = {
        {"go  east", "go east"},
        {"go east ", "go east"},
        {"  go east", "go east"},
        {"go\teast", "go east"},
        {"\tTAKE \t the  BASS\r", "take the bass"},
        {"take ~ bass", "take bass"},  // untypeable characters go first
        {"hello ", "hello"},
        {"take ", "take"},
        {" \t ", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerminalSession::commandOf(c.line), c.command) << c.line;
    EXPECT_EQ(AdventureModel::typeableLine("go  east "), "go  east ") << "the game's screen keeps every space";
}

TEST_F(Session, CommandsDifferingOnlyInSpacingDoTheSame) {
    const std::string inner = "You are standing in a room. There are 4 doors: North, East, South, and West.";
    // The player stands in column 1, row 1, one door west of the only bass this test places, so
    // "go  east " has to work before the bass can be taken.
    AdventureWorld world;
    world.playerColumn = 1;
    world.playerRow = 1;
    world.itemRows[bass][2] = 1;
    session->adventure()->loadWorld(world);
    // The printed text is not looked at, but type still empties the stream, so the next answer
    // stands alone.
    type("go  east ");
    EXPECT_EQ(session->adventure()->getWorld().playerColumn, 2);
    EXPECT_EQ(type("\ttake  bass"), inner + "\nYou are carrying:\na bass\n\n");
    EXPECT_EQ(type("hello\t"), inner + "\nYou are carrying:\na bass\nHello, how are you?\n\n");
    EXPECT_EQ(type(" quit "), over);
}

TEST(TextArguments, ReadsEveryFlagAndRefusesBadOnesInOneLine) {
    TextOptions options;
    std::string error;
    // 4294967295 is the largest 32-bit value and must be accepted, yet the later --seed 7 wins.
    // "-ns" is the short form of --nosound, as "-aa" below is of --audio-api.
    ASSERT_TRUE(parseTextArguments({"--seed", "4294967295", "--data", "d", "-ns", "--audio-api", "JACK", "--wav",
                                    "out.wav", "--echo", "--seed", "7"},
                                   options, error))
        << error;
    EXPECT_TRUE(options.echo);
    EXPECT_EQ(options.seed, 7u);
    EXPECT_EQ(options.dataDirectory, "d");
    EXPECT_TRUE(options.noSound);
    EXPECT_EQ(options.audioApi, "JACK");
    EXPECT_EQ(options.wavFile, "out.wav");
    EXPECT_FALSE(options.help);

    TextOptions plain;
    ASSERT_TRUE(parseTextArguments({}, plain, error));
    EXPECT_FALSE(plain.seed);
    EXPECT_FALSE(plain.noSound);
    EXPECT_TRUE(plain.wavFile.empty());
    EXPECT_FALSE(plain.echo);
    // An empty name is a valid value for the audio API, unlike for --wav and --data, which refuse
    // it in the cases below.
    ASSERT_TRUE(parseTextArguments({"--help", "--nosound", "-aa", ""}, plain, error));
    EXPECT_TRUE(plain.help);
    EXPECT_EQ(plain.audioApi, "");

    struct Bad {
        std::vector<std::string> args;
        const char* error;
    };
    // 4294967296 is one more than fits in 32 bits, and "12abc" must not be read as 12. The message
    // repeats the flag as it was typed, so "-aa" is named in its short form.
    const Bad cases[] = {
        {{"--seed", "-1"}, "--seed needs a whole number from 0 to 4294967295, not \"-1\""},
        {{"--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295, not \"4294967296\""},
        {{"--seed", "12abc"}, "--seed needs a whole number from 0 to 4294967295, not \"12abc\""},
        {{"--seed"}, "--seed needs a value"},
        {{"--data"}, "--data needs a value"},
        {{"--wav", ""}, "--wav needs a value, not an empty one"},
        {{"--data", ""}, "--data needs a value, not an empty one"},
        {{"-aa"}, "-aa needs a value"},
        {{"--frames", "3"}, "unknown argument \"--frames\" (try --help)"},
        {{"-win"}, "unknown argument \"-win\" (try --help)"},
    };
    for (const Bad& bad : cases) {
        TextOptions ignored;
        // Cleared so that a message left by the case before cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(parseTextArguments(bad.args, ignored, error)) << bad.error;
        EXPECT_EQ(error, bad.error);
    }
}

TEST(ScriptedSession, SameSeedSameWorldRepliesAndBytes) {
    // The script is made for the layout of seed 5 and is also played on seed 6, so the difference
    // at the end comes from the seed and not from the commands.
    const std::vector<std::string> script = everyKindScript(firstLayout(5, seededCells));
    const std::unique_ptr<StepWriter> first = seededCells(5);
    const std::string once = transcriptOf(*first, script);
    // Made only after the first run is over: replies come from the one shared RandomGenerator,
    // which that run has moved on.
    const std::unique_ptr<StepWriter> second = seededCells(5);
    EXPECT_EQ(transcriptOf(*second, script), once);
    const std::unique_ptr<StepWriter> other = seededCells(6);
    EXPECT_NE(transcriptOf(*other, script), once);
}

TEST_F(Session, TheTimeKeepsItsOwnLineBreakAndGetsNoSecond) {
    const AdventureModel& model = *session->adventure();
    const std::string printed = type("time");
    // The time ends with a line break of its own, so one "\n" after it makes the usual blank line
    // where other replies need two. The reply is read back from the model because a time worked
    // out here could already be a second later.
    EXPECT_EQ(printed, model.getRoomDescription() + "\n" + model.getInventoryText() + "\n" +
                           model.getResponseText() + "\n");
    // The usual C form of a time: 24 characters and the line break, as in "Thu Jan  1 00:00:00
    // 1970\n".
    EXPECT_EQ(model.getResponseText().size(), 25u);
}

// The seeded script the program tests feed through standard input, step by step:
// every kind is taken and dropped, and the music plays what lies in the world.
TEST(ScriptedSession, EveryKindIsTakenAndDroppedAndTheEngineFollowsEachLine) {
    const std::unique_ptr<StepWriter> music = seededCells(1234);
    std::ostringstream out;
    TerminalSession session(*music, out);
    session.begin();
    // Starts at 1 because begin has already opened the first adventure; the loop adds one whenever
    // a line leads from no adventure to a running one.
    int adventures = 1;
    std::array<int, 4> taken{};
    std::array<int, 4> dropped{};
    const char* names[] = {"bass", "pad", "hi", "duck"};
    for (const std::string& line : everyKindScript(firstLayout(1234, seededCells))) {
        SCOPED_TRACE(line);
        // A copy, since handleLine changes the world. Without an adventure an empty AdventureWorld
        // stands in, so the comparison below also works for the line that starts a new one.
        const AdventureWorld before = session.adventure() ? session.adventure()->getWorld() : AdventureWorld();
        const bool wasPlaying = session.adventure() != nullptr;
        ASSERT_TRUE(session.handleLine(line));
        // Between adventures there is no world to compare with, so the table only has to be
        // silent.
        if (!session.adventure()) {
            EXPECT_TRUE(tableEmpty(*music));
            continue;
        }
        adventures += !wasPlaying;
        const AdventureWorld& world = session.adventure()->getWorld();
        for (int kind = 0; kind < 4; ++kind) {
            // Counts changes, not commands: a kind is taken when it was not carried before the
            // line and is after it, and dropped the other way round. Refused commands such as
            // taking a bass that is not there count for nothing.
            taken[kind] += !before.carrying[kind] && world.carrying[kind];
            dropped[kind] += before.carrying[kind] && !world.carrying[kind];
        }
        // (This layout drops nothing onto an item of its own kind, which would toggle the note off.)
        EXPECT_EQ(melodicSteps(*music), world.itemRows);
        // The adventure has items for tracks 0 to 3 only, so the other four must stay without
        // notes.
        for (int track = 4; track < 8; ++track)
            for (int step = 0; step < 16; ++step)
                EXPECT_EQ(music->step(track, step), -1);
    }
    // The first adventure and two more, each started after leaving the one before.
    EXPECT_EQ(adventures, 3);
    for (int kind = 0; kind < 4; ++kind) {
        EXPECT_EQ(taken[kind], 1) << names[kind];
        EXPECT_EQ(dropped[kind], 1) << names[kind];
    }
    // The counts above would not notice if the refused commands were missing from the script;
    // these texts show that they were played too.
    EXPECT_NE(out.str().find("There is no bass here."), std::string::npos);
    EXPECT_NE(out.str().find("You're not carrying a duck."), std::string::npos);
    EXPECT_NE(out.str().find("You cannot go south."), std::string::npos);
    EXPECT_NE(out.str().find("Hello, how are you?"), std::string::npos);
}
