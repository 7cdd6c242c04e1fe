#include "util/FileReplacement.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "util/ReplacementCalls.h"

using namespace replacement;

namespace {
std::string reason(int error) { return std::strerror(error); }

const char* const readOnlyReason = "the file is read-only";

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
    if (where.readOnly) {
        error = "cannot write \"" + target + "\": " + readOnlyReason;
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
    // A file its owner made read-only is kept, though the folder would let a rename
    // replace it.
    if (where.exists && where.regular && where.readOnly) {
        error = "cannot write \"" + target + "\": " + readOnlyReason;
        return false;
    }
    std::string temporary;
    const int descriptor = where.regular ? createBeside(where.path, temporary) : openExisting(where.path);
    if (descriptor < 0) {
        error = "cannot write \"" + target + "\": " + reason(errno);
        return false;
    }
    // The file taking the place of an old one keeps its permissions.
    if (where.exists && where.regular)
        keepMode(descriptor, where);

    // The system's words for the first failure; empty while all goes well.
    std::string failure;
    std::vector<char> buffer;
    buffer.reserve(256 * 1024);
    auto flush = [&] {
        if (failure.empty() && !buffer.empty() && !writeAll(descriptor, buffer.data(), buffer.size()))
            failure = reason(errno);
        buffer.clear();
    };
    produce([&](const char* bytes, std::size_t count) {
        if (!failure.empty())
            return false;
        if (buffer.size() + count > buffer.capacity())
            flush();
        if (count > buffer.capacity()) {
            if (failure.empty() && !writeAll(descriptor, bytes, count))
                failure = reason(errno);
        } else {
            buffer.insert(buffer.end(), bytes, bytes + count);
        }
        return failure.empty();
    });
    flush();
    // On disk before it replaces anything: a crash then leaves the old file or the new.
    if (failure.empty() && where.regular && !flushToDisk(descriptor))
        failure = reason(errno);
    if (!closeFile(descriptor) && failure.empty())
        failure = reason(errno);
    if (failure.empty() && where.regular) {
        std::string why;
        if (!replace(temporary, where.path, why))
            failure = why;
    }
    if (!failure.empty()) {
        if (where.regular)
            removeFile(temporary);
        error = "cannot write \"" + target + "\": " + failure;
        return false;
    }
    // The new name on disk too: until then a crash may bring back the old file, or none.
    if (where.regular && !syncFolder(where.path)) {
        error = "cannot write \"" + target + "\": " + reason(errno);
        return false;
    }
    return true;
}
