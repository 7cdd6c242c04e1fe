#pragma once

#include <cstddef>
#include <string>

/// Reads lines from a descriptor without waiting longer than asked, so the caller
/// can look after other things (the sound device, a stop signal) between lines.
///
/// Time is linear in the input: every byte is searched for a line break once, and a
/// line is moved at most once after it has been read, however long it grows before
/// its line break comes.
class LineReader {
public:
    explicit LineReader(int descriptor) : descriptor(descriptor) {}

    enum class Result {
        line,     ///< the next line, without its line break, is in line
        waiting,  ///< no whole line came within the time given (or a signal cut the wait short)
        ended,    ///< the input is over: end of file or a read error
    };

    /// The next line. A last line without a line break counts once the input ends.
    Result next(std::string& line, int timeoutMs);

private:
    bool takeLine(std::string& line);
    void readMore(int timeoutMs);

    int descriptor;
    std::string pending;
    std::size_t start = 0;     // first byte not handed out yet
    std::size_t searched = 0;  // no line break lies between start and here
    bool ended = false;
};
