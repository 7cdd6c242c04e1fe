/*
 * Builds the new content in a temporary file beside the target and renames it over the target once
 * everything has been written. Both check and write begin with place, which finds the real path
 * and what kind of thing lies there. A target that exists but is not a regular file, such as a
 * device, is opened and written directly, with no temporary file and no rename. A failed step
 * leaves its error number for the message, and the temporary file is removed.
 */
#include "text/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

std::string reason(int error) { return std::strerror(error); }

/// Writes everything, through interruptions; false with errno set otherwise.
bool writeAll(int descriptor, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno, so the caller would otherwise report a stale
            // one.
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

/// A new file of its own beside path, made with the usual permissions (the umask
/// applies); -1 with errno set when the folder takes none.
int createBeside(const std::filesystem::path& path, std::string& created) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    // For out/song.txt in process 42 the first name tried is out/.song.txt.part-42-0. Staying in
    // the same folder keeps the later rename within one file system, which rename requires.
    const std::string stem = (folder / ("." + path.filename().string() + ".part-")).string() +
                             std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = stem + std::to_string(attempt);
        // O_EXCL refuses a name already in use instead of opening that file. Only this refusal
        // moves on to the next number; after 100 of them errno is still EEXIST.
        const int descriptor = open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

} // namespace

struct FileReplacement::Place {
    std::filesystem::path path;  // the file to replace, links followed
    bool exists = false;
    // Stays true when nothing exists at the path, so a new file takes the same route as a replaced
    // one.
    bool regular = true;
    bool folder = false;
    mode_t mode = 0;
};

FileReplacement::Place FileReplacement::place() const {
    Place result;
    std::error_code ignored;
    // A rename onto a link would replace the link itself, so the path it leads to is used instead.
    result.path = std::filesystem::is_symlink(target, ignored) ? std::filesystem::weakly_canonical(target, ignored)
                                                               : std::filesystem::path(target);
    if (result.path.empty())
        result.path = target;
    struct stat status {};
    if (stat(result.path.c_str(), &status) == 0) {
        result.exists = true;
        result.regular = S_ISREG(status.st_mode);
        result.folder = S_ISDIR(status.st_mode);
        // Keeps the permission bits along with set-user-ID, set-group-ID and sticky, and drops the
        // file type.
        result.mode = status.st_mode & 07777;
    }
    return result;
}

bool FileReplacement::check(std::string& error) const {
    const Place where = place();
    if (!where.regular) {
        if (!where.folder && access(where.path.c_str(), W_OK) == 0)
            return true;
        error = "cannot write \"" + target + "\": " + reason(where.folder ? EISDIR : errno);
        return false;
    }
    std::string probe;
    // Creating and removing a real file tests what write needs: the right to add entries to the
    // folder, not the right to write to the old file.
    const int descriptor = createBeside(where.path, probe);
    if (descriptor < 0) {
        error = "cannot write \"" + target + "\": " + reason(errno);
        return false;
    }
    close(descriptor);
    unlink(probe.c_str());
    return true;
}

bool FileReplacement::write(const std::function<void(const Sink&)>& produce, std::string& error) const {
    const Place where = place();
    std::string temporary;
    const int descriptor = where.regular ? createBeside(where.path, temporary)
                                         : open(where.path.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = "cannot write \"" + target + "\": " + reason(errno);
        return false;
    }
    // The file taking the place of an old one keeps its permissions.
    if (where.exists && where.regular)
        fchmod(descriptor, where.mode);

    // The first error of any step. Each later step runs only while it is 0, apart from close and
    // the clean-up.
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
        // With a capacity of 262144 bytes and 200000 held, a piece of 100000 flushes first and is
        // then stored. A piece of 300000 also flushes first but is written directly, so the bytes
        // stay in order.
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
    if (!failure && where.regular && fsync(descriptor) != 0)
        failure = errno;
    // Closed even after a failure, but an error from close counts only if there was none before
    // it.
    if (close(descriptor) != 0 && !failure)
        failure = errno;
    if (!failure && where.regular && rename(temporary.c_str(), where.path.c_str()) != 0)
        failure = errno;
    if (failure) {
        if (where.regular)
            unlink(temporary.c_str());
        error = "cannot write \"" + target + "\": " + reason(failure);
        return false;
    }
    return true;
}
