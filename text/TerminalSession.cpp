#include "text/TerminalSession.h"

#include <ostream>

void TerminalSession::begin() { startAdventure(); }

void TerminalSession::startAdventure() {
    model.emplace(engine);
    model->begin();
    printAdventure();
}

bool TerminalSession::handleLine(const std::string& line) {
    const std::string typed = AdventureModel::typeableLine(line);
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
        lastLoop = stepTableOf(engine);
        model.reset();
        AdventureModel::silenceItems(engine);
        out << overLine << "\n\n" << std::flush;
        return true;
    }
    printAdventure();
    return true;
}

void TerminalSession::printAdventure() {
    printText(model->getRoomDescription());
    printText(model->getInventoryText());
    if (!model->getResponseText().empty())
        printText(model->getResponseText());
    out << '\n' << std::flush;
}

void TerminalSession::printText(const std::string& text) {
    out << text;
    // "time" answers with its own line break.
    if (text.empty() || text.back() != '\n')
        out << '\n';
}

StepTable TerminalSession::loopToKeep() const { return model ? stepTableOf(engine) : lastLoop; }
