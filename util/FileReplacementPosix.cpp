/*
 * Carries out the POSIX steps that FileReplacement puts in order: locate, create beside, write,
 * flush, close, rename, sync the folder. The functions share no state of their own; the Target,
 * the descriptor and the temporary name pass between them through the caller. A failed open, write
 * or sync leaves its cause in errno for the caller's message, while replace fills in the reason
 * itself.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "util/ReplacementCalls.h"

namespace replacement {

Target locate(const std::string& target) {
    Target result;
    std::error_code ignored;
    // A rename over a link would replace the link itself, so the path it leads to is worked out
    // first.
    result.path = std::filesystem::is_symlink(target, ignored)
                      ? std::filesystem::weakly_canonical(target, ignored).string()
                      : target;
    if (result.path.empty())
        result.path = target;
    struct stat status {};
    if (stat(result.path.c_str(), &status) == 0) {
        result.exists = true;
        result.regular = S_ISREG(status.st_mode);
        result.folder = S_ISDIR(status.st_mode);
        result.mode = status.st_mode & 07777;
        // Judged by the mode bits, not by access: 0444 & 0222 is 0, so even root is refused.
        result.readOnly = result.regular && (status.st_mode & 0222) == 0;
    }
    return result;
}

int createBeside(const std::string& path, std::string& created) {
    const std::filesystem::path place(path);
    const std::filesystem::path folder = place.has_parent_path() ? place.parent_path() : ".";
    // "out/a.wav" in process 42 gives "out/.a.wav.part-42-" before the attempt number.
    const std::string stem = (folder / ("." + place.filename().string() + ".part-")).string() +
                             std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = stem + std::to_string(attempt);
        const int descriptor = open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL never opens a file already there: a taken name moves on to the next number, and
        // another error ends the search at once.
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

int openExisting(const std::string& path) { return open(path.c_str(), O_WRONLY | O_CLOEXEC); }

bool writable(const std::string& path) { return access(path.c_str(), W_OK) == 0; }

std::ptrdiff_t writeSome(int descriptor, const char* bytes, std::size_t count) {
    ssize_t written;
    do
        written = ::write(descriptor, bytes, count);
    while (written < 0 && errno == EINTR);
    return written;
}

// fchmod ignores the umask, which had narrowed the 0666 given to open.
void keepMode(int descriptor, const Target& target) { fchmod(descriptor, static_cast<mode_t>(target.mode)); }

bool flushToDisk(int descriptor) { return fsync(descriptor) == 0; }

bool closeFile(int descriptor) { return close(descriptor) == 0; }

bool replace(const std::string& from, const std::string& to, std::string& reason) {
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return true;
    reason = std::strerror(errno);
    return false;
}

bool syncFolder(const std::string& path) {
    const std::filesystem::path place(path);
    const std::string folder = place.has_parent_path() ? place.parent_path().string() : ".";
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // A file system that cannot sync a folder answers EINVAL or ENOTSUP, which counts as done.
    const bool synced = fsync(descriptor) == 0 || errno == EINVAL || errno == ENOTSUP;
    // Kept because close may change errno, which the caller reads.
    const int error = errno;
    close(descriptor);
    errno = error;
    return synced;
}

void removeFile(const std::string& path) { unlink(path.c_str()); }

} // namespace replacement
