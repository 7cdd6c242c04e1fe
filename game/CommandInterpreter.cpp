// The adventure's command interpreter: AdventureModel::execute and its parts.
#include "game/CommandInterpreter.h"

#include <cctype>
#include <cstdio>

#include "game/AdventureModel.h"
#include "util/Platform.h"
#include "util/RandomGenerator.h"

const std::array<const char*, 20> randomReplies = {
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

std::string asctimeText(const std::tm& time) {
    static constexpr const char* weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* weekday = time.tm_wday >= 0 && time.tm_wday < 7 ? weekdays[time.tm_wday] : "???";
    const char* month = time.tm_mon >= 0 && time.tm_mon < 12 ? months[time.tm_mon] : "???";
    char text[64];
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", weekday, month, time.tm_mday,
                  time.tm_hour, time.tm_min, time.tm_sec, 1900 + time.tm_year);
    return text;
}

namespace {
constexpr const char* movementVerbs[] = {"go", "walk", "move", "run", "saunter", "jump"};
constexpr const char* pickUpVerbs[] = {"pick up", "take", "loot", "steal", "grab", "pluck"};
constexpr const char* dropVerbs[] = {"drop", "place", "put down", "erect", "play", "throw"};

/// A verb counts only when followed by one space: "go" alone is no verb line.
template <std::size_t count>
bool beginsWithVerb(const std::string& line, const char* const (&verbs)[count]) {
    for (const char* verb : verbs) {
        const std::string prefix = std::string(verb) + ' ';
        if (line.starts_with(prefix))
            return true;
    }
    return false;
}

/// Words between verb and object are ignored: 'take the shiny duck' names 'duck'.
std::string lastWord(const std::string& line) { return line.substr(line.rfind(' ') + 1); }

struct Direction {
    const char* name;
    int columnStep;
    int rowStep;
    const char* refusal;  // at the edge of the grid
};
constexpr Direction directions[] = {
    {"north", 0, -1, "You cannot go north."},
    {"south", 0, 1, "You cannot go south."},
    {"west", -1, 0, "You cannot go west."},
    {"east", 1, 0, "You cannot go east."},
};

int kindNamed(const std::string& object) {
    for (int kind = 0; kind < AdventureWorld::kindCount; ++kind)
        if (object == itemKinds[kind].name)
            return kind;
    return -1;
}
} // namespace

AdventureModel::Outcome AdventureModel::execute(const std::string& typed) {
    std::string line = typed;
    for (char& c : line)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    responseText.clear();

    if (beginsWithVerb(line, movementVerbs)) {
        // After the first space: 'go to north' heads for 'to north'.
        return move(line.substr(line.find(' ') + 1));
    } else if (beginsWithVerb(line, pickUpVerbs)) {
        pickUp(lastWord(line));
    } else if (beginsWithVerb(line, dropVerbs)) {
        drop(lastWord(line));
    } else if (line == "hello") {
        responseText = "Hello, how are you?";
    } else if (line == "time") {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        if (platform::localTime(now, local))
            responseText = asctimeText(local);
    } else if (line == "help" || line == "?") {
        responseText = "Go places, pick things up, drop them again.";
    } else if (line == "exit" || line == "quit" || line == "goodbye") {
        return Outcome::left;
    } else {
        responseText = randomReplies[RandomGenerator::instance().randomInt(static_cast<int>(randomReplies.size()))];
    }
    return Outcome::stayed;
}

AdventureModel::Outcome AdventureModel::move(const std::string& direction) {
    if (direction == "home")
        return Outcome::left;
    for (const Direction& way : directions) {
        if (direction != way.name)
            continue;
        const int column = world.playerColumn + way.columnStep;
        const int row = world.playerRow + way.rowStep;
        if (column < 0 || column >= AdventureWorld::columnCount || row < 0 || row >= AdventureWorld::rowCount) {
            responseText = way.refusal;
        } else {
            world.playerColumn = column;
            world.playerRow = row;
        }
        describeRoom();
        return Outcome::stayed;
    }
    responseText = "You cannot go " + direction + ".";
    return Outcome::stayed;
}

void AdventureModel::pickUp(const std::string& object) {
    const int kind = kindNamed(object);
    if (kind < 0) {
        responseText = "There is no " + object + " here.";
        return;
    }
    int& cell = world.itemRows[kind][world.playerColumn];
    if (cell != world.playerRow) {
        responseText = itemKinds[kind].noneHere;
        return;
    }
    if (world.carrying[kind]) {
        responseText = itemKinds[kind].alreadyHave;
        return;
    }
    world.carrying[kind] = true;
    cell = -1;
    engine.setStep(kind, world.playerColumn, -1);
    describeInventory();
    describeRoom();
}

void AdventureModel::drop(const std::string& object) {
    const int kind = kindNamed(object);
    if (kind < 0) {
        responseText = "You are not carrying a " + object + ".";
        return;
    }
    if (!world.carrying[kind]) {
        responseText = itemKinds[kind].notCarrying;
        return;
    }
    world.carrying[kind] = false;
    // An item of this kind lying elsewhere in the column is replaced: one note per step.
    world.itemRows[kind][world.playerColumn] = world.playerRow;
    // setStep toggles: dropping onto the same kind in this very room silences the step.
    engine.setStep(kind, world.playerColumn, world.playerRow);
    describeInventory();
    describeRoom();
}
