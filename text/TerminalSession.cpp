#include "text/TerminalSession.h"

#include <algorithm>
#include <ostream>

#include "game/AdventureText.h"

void TerminalSession::begin() { startAdventure(); }

void TerminalSession::startAdventure() {
    model.emplace(steps);
    model->begin();
    printAdventure();
}

std::string TerminalSession::commandOf(std::string line) {
    std::replace(line.begin(), line.end(), '\t', ' ');
    // Spaces are reduced after the untypeable characters are gone, so "go ~ east"
    // leaves no run of two.
    std::string command = AdventureModel::typeableLine(line);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < command.size(); ++i)
        if (command[i] != ' ' || (kept > 0 && command[kept - 1] != ' '))
            command[kept++] = command[i];
    if (kept > 0 && command[kept - 1] == ' ')
        --kept;
    command.resize(kept);
    return command;
}

bool TerminalSession::handleLine(const std::string& line) {
    const std::string typed = commandOf(line);
    if (!model) {
        if (typed == "quit")
            return false;
        if (typed.empty())
            startAdventure();
        else
            out << overLine << "\n\n" << std::flush;
        return true;
    }
    if (model->execute(typed) == AdventureModel::Outcome::left) {
        // What the game does on its way back to the title screen: the adventure is
        // gone and the items' parts fall silent.
        lastLoop = stepTableOf(steps);
        model.reset();
        AdventureModel::silenceItems(steps);
        out << overLine << "\n\n" << std::flush;
        return true;
    }
    printAdventure();
    return true;
}

void TerminalSession::printAdventure() {
    out << adventureText(model->getRoomDescription(), model->getInventoryText(), model->getResponseText())
        << std::flush;
}

StepTable TerminalSession::loopToKeep() const { return model ? stepTableOf(steps) : lastLoop; }
