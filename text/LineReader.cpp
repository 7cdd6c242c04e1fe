#include "text/LineReader.h"

#include "text/TerminalProcess.h"

#include <cerrno>
#include <cstring>

namespace {
constexpr std::size_t chunkBytes = 64 * 1024;
}

LineReader::Result LineReader::next(std::string& line, int timeoutMs) {
    if (takeLine(line))
        return Result::line;
    if (!ended) {
        readMore(timeoutMs);
        if (takeLine(line))
            return Result::line;
    }
    if (!ended)
        return Result::waiting;
    if (start == pending.size())
        return Result::ended;
    if (start == 0)
        line = std::move(pending);  // the whole input was one line: no copy of it
    else
        line.assign(pending, start);
    pending.clear();
    start = searched = 0;
    return Result::line;
}

bool LineReader::takeLine(std::string& line) {
    const std::size_t from = searched > start ? searched : start;
    const void* found = std::memchr(pending.data() + from, '\n', pending.size() - from);
    if (!found) {
        searched = pending.size();
        return false;
    }
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - pending.data());
    if (start == 0 && end > chunkBytes) {
        // A long line is handed over as it lies rather than copied; what followed it
        // came with the last read.
        std::string rest = pending.substr(end + 1);
        line = std::move(pending);
        line.resize(end);
        pending = std::move(rest);
        start = searched = 0;
        return true;
    }
    line.assign(pending, start, end - start);
    start = searched = end + 1;
    return true;
}

void LineReader::readMore(int timeoutMs) {
    // Whatever follows the last line taken came with the last read, so moving it to
    // the front costs at most one read's worth each time: linear in all.
    if (start > 0) {
        pending.erase(0, start);
        searched -= start;
        start = 0;
    }
    const std::size_t had = pending.size();
    pending.resize(had + chunkBytes);
    const long got = readWithin(descriptor, pending.data() + had, chunkBytes, timeoutMs);
    pending.resize(had + (got > 0 ? static_cast<std::size_t>(got) : 0));
    if (got == 0 || got == failed)
        ended = true;
}
