/*
 * Sends text to stdout through one shared helper, flushing per call, and gathers a file's bytes
 * chunk by chunk into a string.
 */
#include "util/TextIO.h"

#include <cstdio>

namespace textio {

namespace {
void write(std::string_view text) {
    // An empty view may carry a null pointer, which fwrite should not be given.
    if (!text.empty())
        std::fwrite(text.data(), 1, text.size(), stdout);
}
} // namespace

void printLine(std::string_view text) {
    write(text);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void print(std::string_view text) {
    write(text);
    std::fflush(stdout);
}

std::optional<std::string> readFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return std::nullopt;
    std::string text;
    char chunk[4096];
    while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, file))
        text.append(chunk, got);
    std::fclose(file);
    return text;
}

} // namespace textio
