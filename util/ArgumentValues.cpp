/*
 * Turns command-line text into values, reporting failure by a false result and a line in error, so
 * the caller decides what to print and which status to return. nextFlagValue moves the index on to
 * a flag's value, which the caller then reads from args and hands to a parser such as parseSeed.
 */
#include "util/ArgumentValues.h"

#include <algorithm>

#include "util/FilePath.h"
#include "util/Platform.h"

bool nextFlagValue(const std::vector<std::string>& args, std::size_t& i, const std::vector<std::string>& valueFlags,
                   std::string& error) {
    const std::string& flag = args[i];
    if (std::find(valueFlags.begin(), valueFlags.end(), flag) == valueFlags.end()) {
        error = "unknown argument \"" + flag + "\" (try --help)";
        return false;
    }
    if (i + 1 >= args.size()) {
        error = flag + " needs a value";
        return false;
    }
    // With "--seed", "7" and i at 0, i becomes 1 and args[i] is "7".
    ++i;
    return true;
}

bool parseSeed(const std::string& text, std::uint32_t& seed, std::string& error) {
    // "12x" fails but leaves 12 in seed; 4294967296 is out of range and leaves seed as it was.
    if (parseWholeNumber(text, seed))
        return true;
    error = "--seed needs a whole number from 0 to 4294967295, not \"" + text + "\"";
    return false;
}

bool findDataDirectory(const std::string& given, std::string& folder, std::string& error) {
    folder = given.empty() ? FilePath::executableDirectory() : given;
    // Asked of the platform layer: it takes the folder as UTF-8 on every system.
    if (platform::pathStatus(folder).kind == platform::PathStatus::Kind::Directory)
        return true;
    error = "data folder \"" + folder + "\" not found";
    return false;
}

