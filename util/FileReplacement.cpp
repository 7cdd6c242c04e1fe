#include "util/FileReplacement.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "util/ReplacementCalls.h"

using namespace replacement;

namespace {
std::string reason(int error) { return std::strerror(error); }

bool writeAll(int descriptor, const char* bytes, std::size_t count) {
    while (count > 0) {
        const std::ptrdiff_t written = writeSome(descriptor, bytes, count);
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}
} // namespace

bool FileReplacement::check(std::string& error) const {
    const Target where = locate(target);
    if (!where.regular) {
        if (!where.folder && writable(where.path))
            return true;
        error = "cannot write \"" + target + "\": " + reason(where.folder ? EISDIR : errno);
        return false;
    }
    std::string probe;
    const int descriptor = createBeside(where.path, probe);
    if (descriptor < 0) {
        error = "cannot write \"" + target + "\": " + reason(errno);
        return false;
    }
    closeFile(descriptor);
    removeFile(probe);
    return true;
}

bool FileReplacement::write(const std::function<void(const Sink&)>& produce, std::string& error) const {
    const Target where = locate(target);
    std::string temporary;
    const int descriptor = where.regular ? createBeside(where.path, temporary) : openExisting(where.path);
    if (descriptor < 0) {
        error = "cannot write \"" + target + "\": " + reason(errno);
        return false;
    }
    // The file taking the place of an old one keeps its permissions.
    if (where.exists && where.regular)
        keepMode(descriptor, where);

    int failure = 0;
    std::vector<char> buffer;
    buffer.reserve(256 * 1024);
    auto flush = [&] {
        if (!failure && !buffer.empty() && !writeAll(descriptor, buffer.data(), buffer.size()))
            failure = errno;
        buffer.clear();
    };
    produce([&](const char* bytes, std::size_t count) {
        if (failure)
            return false;
        if (buffer.size() + count > buffer.capacity())
            flush();
        if (count > buffer.capacity()) {
            if (!failure && !writeAll(descriptor, bytes, count))
                failure = errno;
        } else {
            buffer.insert(buffer.end(), bytes, bytes + count);
        }
        return failure == 0;
    });
    flush();
    // On disk before it replaces anything: a crash then leaves the old file or the new.
    if (!failure && where.regular && !flushToDisk(descriptor))
        failure = errno;
    if (!closeFile(descriptor) && !failure)
        failure = errno;
    if (!failure && where.regular && !replace(temporary, where.path))
        failure = errno;
    if (failure) {
        if (where.regular)
            removeFile(temporary);
        error = "cannot write \"" + target + "\": " + reason(failure);
        return false;
    }
    return true;
}
