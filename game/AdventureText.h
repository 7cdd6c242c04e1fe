#pragma once

#include <string>

/// The adventure as plain text, for players who listen rather than look: the room,
/// the inventory and the answer when there is one (each exactly as the adventure
/// screen shows it), each ended by a line break unless it ends with one, then an
/// empty line. tindlebay-text prints it at the start of an adventure and after every
/// command; the browser page announces the same text.
std::string adventureText(const std::string& room, const std::string& inventory, const std::string& answer);
