// The adventure's command interpreter: what a typed line asks for.
#include "game/CommandInterpreter.h"

#include <cstdio>
#include <utility>

// The size is fixed at 20 here and in the header: with fewer strings the remaining entries would
// be null pointers.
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

// tm_mon counts from 0 and tm_year from 1900, so month 5 prints Jun and year 93 prints 1993.
std::string asctimeText(const std::tm& time) {
    static constexpr const char* weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* weekday = time.tm_wday >= 0 && time.tm_wday < 7 ? weekdays[time.tm_wday] : "???";
    const char* month = time.tm_mon >= 0 && time.tm_mon < 12 ? months[time.tm_mon] : "???";
    char text[64];
    // %3d supplies the space before the day as well as its padding: day 5 gives two spaces and a
    // 5, day 30 gives one space and 30.
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", weekday, month, time.tm_mday,
                  time.tm_hour, time.tm_min, time.tm_sec, 1900 + time.tm_year);
    return text;
}

namespace {
// No entry followed by a space begins another entry in these three tables, so their order does not
// affect the result. A new verb must be in lower case, since lines arrive folded.
constexpr const char* movementVerbs[] = {"go", "walk", "move", "run", "saunter", "jump"};
constexpr const char* pickUpVerbs[] = {"pick up", "take", "loot", "steal", "grab", "pluck"};
constexpr const char* dropVerbs[] = {"drop", "place", "put down", "erect", "play", "throw"};

/// A verb counts only when followed by one space: "go" alone is no verb line.
template <std::size_t count>
bool beginsWithVerb(const std::string& line, const char* const (&verbs)[count]) {
    for (const char* verb : verbs) {
        // The space is part of the prefix, so "goodbye" does not match "go" and still reaches the
        // leave test in readCommand.
        const std::string prefix = std::string(verb) + ' ';
        if (line.starts_with(prefix))
            return true;
    }
    return false;
}

/// Words between verb and object are ignored: 'take the shiny duck' names 'duck'.
std::string lastWord(const std::string& line) { return line.substr(line.rfind(' ') + 1); }
} // namespace

Command readCommand(const std::string& line) {
    using Kind = Command::Kind;
    if (beginsWithVerb(line, movementVerbs)) {
        // After the first space: 'go to north' heads for 'to north'.
        std::string direction = line.substr(line.find(' ') + 1);
        // Only the exact rest leaves: "go home" does, while "go to home" is a move towards "to
        // home".
        if (direction == "home")
            return {Kind::leave, {}};
        return {Kind::move, std::move(direction)};
    }
    // The object is whatever follows the last space, so "take duck " with a trailing space names
    // an empty object, not "duck".
    if (beginsWithVerb(line, pickUpVerbs))
        return {Kind::pickUp, lastWord(line)};
    if (beginsWithVerb(line, dropVerbs))
        return {Kind::drop, lastWord(line)};
    if (line == "hello")
        return {Kind::hello, {}};
    if (line == "time")
        return {Kind::time, {}};
    if (line == "help" || line == "?")
        return {Kind::help, {}};
    if (line == "exit" || line == "quit" || line == "goodbye")
        return {Kind::leave, {}};
    return {Kind::unknown, {}};
}
