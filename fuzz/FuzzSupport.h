#pragma once

// Helpers shared by the fuzz targets: a private scratch folder, whole-file writes and
// reads, and a check that stops the run with a readable reason.

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

/// Stops the run (libFuzzer then keeps the input as a crash) when condition is false.
#define FUZZ_CHECK(condition, what)                                                              \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "fuzz check failed at %s:%d: %s (%s)\n", __FILE__, __LINE__,   \
                         what, #condition);                                                      \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)

/// A folder of this process under $TMPDIR, else /dev/shm, else /tmp; made on first use
/// and removed at exit. The readers take paths, so every input is written to a file:
/// in memory that is ten times faster than on disk.
inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string parent = base && *base ? base : "/tmp";
        if (!(base && *base) && access("/dev/shm", W_OK | X_OK) == 0)
            parent = "/dev/shm";
        std::string pattern = parent + "/tindlebay-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        static std::string made;
        made = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return pattern;
    }();
    return folder;
}

inline void writeWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    FUZZ_CHECK(out.good(), "scratch file written");
}

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Splits text at every separator; the piece after the last separator is kept even
/// when empty, so "a\n" gives "a" and "".
inline std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> pieces(1);
    for (const char c : text) {
        if (c == separator)
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

/// The whole decimal number at the start of text, as a stream extracts an int: white
/// space, an optional sign, digits; false when none or when it does not fit an int.
inline bool decimalIntPrefix(const std::string& text, int& value) {
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(start, &end, 10);
    if (end == start || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    value = static_cast<int>(parsed);
    return true;
}
