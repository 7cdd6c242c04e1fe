/*
 * Turns the arguments of the terminal program into a TextOptions and holds its help text. Switches
 * are settled where they are met; any other argument goes through nextFlagValue, which refuses it
 * or leaves the index on its value. The first bad argument ends the parsing, with the fields set
 * before it left as they are.
 */
#include "text/TextOptions.h"

#include "util/ArgumentValues.h"

bool parseTextArguments(const std::vector<std::string>& args, TextOptions& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Help does not end the loop, so a bad argument after it still makes the parse fail.
        if (flag == "--help" || flag == "-h") {
            options.help = true;
            continue;
        }
        if (flag == "--nosound" || flag == "-ns") {
            options.noSound = true;
            continue;
        }
        if (flag == "--echo") {
            options.echo = true;
            continue;
        }
        if (!nextFlagValue(args, i, {"--seed", "--data", "--wav", "--audio-api", "-aa"}, error))
            return false;
        // The index has moved on but flag is still bound to the earlier element: for "--seed 7",
        // flag is "--seed" and value is "7".
        const std::string& value = args[i];
        const bool audioApi = flag == "--audio-api" || flag == "-aa";
        if (flag == "--seed") {
            std::uint32_t seed = 0;
            if (!parseSeed(value, seed, error))
                return false;
            // Seed 0 counts as given: the optional then holds 0, which main tells apart from no
            // seed at all.
            options.seed = seed;
        } else if (audioApi) {
            options.audioApi = value;  // empty or unknown: the default host API, as in the game
        } else if (value.empty()) {
            // Only --data and --wav get here. An empty string in their fields means the flag was
            // not given, so taking one would silently drop the request.
            error = flag + " needs a value, not an empty one";
            return false;
        } else if (flag == "--data") {
            options.dataDirectory = value;
        } else {
            // Only --wav is left by now. A flag added to the list above without a branch of its
            // own would end up here.
            options.wavFile = value;
        }
    }
    return true;
}

const char* textUsage() {
    return "usage: tindlebay-text [--seed N] [--data DIR] [--nosound] [--audio-api NAME] [--wav FILE] [--echo]\n"
           "\n"
           "Plays Tindlebay's adventure and its music in a terminal: one command a line on\n"
           "standard input, the room, the inventory and the answer on standard output.\n"
           "\n"
           "  --seed N              random state before the engine is built (0 to 4294967295;\n"
           "                        default: the clock); the same seed gives the same world,\n"
           "                        replies and music\n"
           "  --data DIR            folder holding synthPatches/ and pitches/ (default: beside\n"
           "                        the program)\n"
           "  --nosound, -ns        no sound output\n"
           "  --audio-api NAME, -aa NAME\n"
           "                        ALSA, JACK or OSS; any other name uses PortAudio's default\n"
           "  --wav FILE            when the program ends, write the last adventure's loop, two\n"
           "                        passes long, to FILE (32-bit float stereo WAV, 44100 Hz)\n"
           "  --echo                when the input is no terminal, write each command after\n"
           "                        \"> \" as it is read, so the output reads like a session\n"
           "  --help                this text\n"
           "\n"
           "Commands: go north/south/east/west, take ITEM, drop ITEM (bass, pad, hi, duck),\n"
           "hello, time, help. exit, quit, goodbye or go home end the adventure; then an empty\n"
           "line starts a new one, and quit or the end of input ends the program.\n";
}
