/*
 * Builds one string from two or three pieces, passing each through the same helper, and closes it
 * with a blank line.
 */
#include "game/AdventureText.h"

namespace {

// Even an empty line gains a break; empty() is tested first because back() on an empty string is
// undefined.
void appendLine(std::string& text, const std::string& line) {
    text += line;
    // "time" answers with its own line break.
    if (line.empty() || line.back() != '\n')
        text += '\n';
}

} // namespace

std::string adventureText(const std::string& room, const std::string& inventory, const std::string& answer) {
    std::string text;
    appendLine(text, room);
    appendLine(text, inventory);
    if (!answer.empty())
        appendLine(text, answer);
    text += '\n';
    return text;
}
