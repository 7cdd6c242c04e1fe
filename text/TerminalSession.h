#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "game/AdventureModel.h"
#include "game/StepTable.h"
#include "game/StepWriter.h"

/// The adventure in a terminal, line by line: what tindlebay-text does with each line
/// of its input, apart from reading it. Plain lines only, so a screen reader speaks
/// each new line once.
///
/// At the start of an adventure and after every command it prints adventureText (the
/// room, the inventory and the answer as the adventure screen shows them, then an
/// empty line). A leaving word ends the adventure as on the screen (the step table is
/// emptied, as the title screen does) and prints overLine and an empty line; then an
/// empty line starts a new adventure with a new layout and "quit" ends the program.
///
/// The music is written through StepWriter, as the adventure writes it: the engine in
/// tindlebay-text, plain cells in the tests. Main thread only. The steps must outlive
/// the session.
class TerminalSession {
public:
    static constexpr const char* overLine =
        "The adventure is over. Press Return to start another, or type quit to stop.";

    TerminalSession(StepWriter& steps, std::ostream& out) : steps(steps), out(out) {}

    /// Starts the first adventure and prints it.
    void begin();
    /// One line of input without its line break, reduced first to the command it
    /// means (commandOf). False when the program should end ("quit" once the
    /// adventure is over); the end of input needs no call.
    bool handleLine(const std::string& line);

    /// line as the game's keyboard could have typed it (AdventureModel::typeableLine),
    /// with tabs read as spaces, runs of spaces made one and none at either end:
    /// spacing that a listener cannot hear does not change a command, so "go  east"
    /// and "go east " mean "go east" here (on the game's screen they do not).
    static std::string commandOf(std::string line);

    /// The current adventure, or null while none is being played.
    AdventureModel* adventure() { return model ? &*model : nullptr; }

    /// The loop worth keeping: the step table while an adventure is played,
    /// otherwise the table as it stood when the last adventure ended.
    StepTable loopToKeep() const;

private:
    void startAdventure();
    void printAdventure();

    StepWriter& steps;
    std::ostream& out;
    std::optional<AdventureModel> model;
    StepTable lastLoop{};
};
