#pragma once

#include <array>
#include <ctime>
#include <string>

/// The twenty answers to a line the adventure does not understand, picked at
/// random by index.
extern const std::array<const char*, 20> randomReplies;

/// A local time in the classic 25-character form "Wed Jun 30 21:49:08 1993\n"
/// (English names, day right-aligned in two places), whatever the locale.
std::string asctimeText(const std::tm& time);
