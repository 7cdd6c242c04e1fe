#pragma once

#include <array>
#include <ctime>
#include <string>

/// One typed line as the adventure reads it: what kind of command it is and the word
/// it names. AdventureModel::execute carries it out.
struct Command {
    enum class Kind {
        move,     ///< a movement verb and a space; object: the rest after the first space
        pickUp,   ///< a pick-up verb and a space; object: the text after the last space
        drop,     ///< a drop verb and a space; object: the text after the last space
        hello,    ///< exactly "hello"
        time,     ///< exactly "time"
        help,     ///< exactly "help" or "?"
        leave,    ///< "exit", "quit", "goodbye", or a movement verb towards "home"
        unknown,  ///< anything else: answered at random
    };
    Kind kind = Kind::unknown;
    std::string object;
};

/// Reads line, already folded to lower case. A verb counts only when a space follows
/// it ("go" alone is unknown); the whole-line words must match exactly.
Command readCommand(const std::string& line);

/// The twenty answers to a line the adventure does not understand, picked at
/// random by index.
extern const std::array<const char*, 20> randomReplies;

/// A local time in the classic 25-character form "Wed Jun 30 21:49:08 1993\n"
/// (English names, day right-aligned in two places), whatever the locale.
std::string asctimeText(const std::tm& time);
