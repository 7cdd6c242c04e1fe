/*
 * Plays the replacement calls on the maps of one shared FakeFileSystem, so a test can set a
 * failure before the run and inspect files and calls after it. createBeside hands out a
 * descriptor, the write, mode and close calls find the file through it, and replace moves the
 * finished content to its final name. Calls that are logged are logged before their failure switch
 * is looked at, so a failed attempt still shows in the list.
 */
#include "FakeReplacementCalls.h"

#include <cerrno>

#include "util/ReplacementCalls.h"

namespace {
// Open descriptors: which file each writes.
std::map<int, std::string> descriptors;
// Starts after the standard streams 0 to 2. A reset does not rewind it, so later temporary files
// get new numbers.
int nextDescriptor = 3;

// Sets errno and returns -1, the convention of the system calls being played.
int fail(int error) {
    errno = error;
    return -1;
}
} // namespace

FakeFileSystem& fakeFileSystem() {
    static FakeFileSystem fake;
    return fake;
}

// Assigns a fresh value to the same object, so references taken earlier stay valid.
void resetFakeFileSystem() {
    fakeFileSystem() = FakeFileSystem();
    descriptors.clear();
}

namespace replacement {

Target locate(const std::string& target) {
    Target result;
    result.path = target;
    const auto found = fakeFileSystem().files.find(target);
    if (found != fakeFileSystem().files.end()) {
        result.exists = true;
        result.mode = found->second.mode;
        // Read-only means no write bit for owner, group or others: 0444 is read-only, 0200 is not.
        result.readOnly = (found->second.mode & 0222) == 0;
    }
    return result;
}

int createBeside(const std::string& path, std::string& created) {
    FakeFileSystem& fake = fakeFileSystem();
    fake.calls.push_back("create");
    if (fake.createError)
        return fail(fake.createError);
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    // "music/song.wav" with descriptor 3 becomes "music/.song.wav.part-3". Without a slash, npos +
    // 1 wraps to 0 and substr takes the whole name.
    created = folder + "." + path.substr(slash + 1) + ".part-" + std::to_string(nextDescriptor);
    fake.files[created] = {};
    descriptors[nextDescriptor] = created;
    return nextDescriptor++;
}

int openExisting(const std::string&) { return fail(ENOENT); }

bool writable(const std::string&) { return false; }

std::ptrdiff_t writeSome(int descriptor, const char* bytes, std::size_t count) {
    FakeFileSystem& fake = fakeFileSystem();
    fake.calls.push_back("write");
    if (fake.spaceLeft == 0)
        return fail(ENOSPC);
    // As a real disk does: what fits is written, the next write fails.
    const std::size_t written = count < fake.spaceLeft ? count : fake.spaceLeft;
    fake.spaceLeft -= written;
    // at() throws for a descriptor that was never handed out or is already closed, so a write
    // after close cannot go unnoticed.
    fake.files[descriptors.at(descriptor)].bytes.append(bytes, written);
    return static_cast<std::ptrdiff_t>(written);
}

void keepMode(int descriptor, const Target& target) { fakeFileSystem().files[descriptors.at(descriptor)].mode = target.mode; }

bool flushToDisk(int) {
    FakeFileSystem& fake = fakeFileSystem();
    fake.calls.push_back("flush");
    // fail() returns -1, so the second half is false whenever it runs; it is there to set errno.
    // closeFile and syncFolder use the same form.
    return fake.flushError == 0 || fail(fake.flushError) == 0;
}

bool closeFile(int descriptor) {
    FakeFileSystem& fake = fakeFileSystem();
    fake.calls.push_back("close");
    // The descriptor is gone even if the close then reports an error.
    descriptors.erase(descriptor);
    return fake.closeError == 0 || fail(fake.closeError) == 0;
}

bool replace(const std::string& from, const std::string& to, std::string& reason) {
    FakeFileSystem& fake = fakeFileSystem();
    fake.calls.push_back("replace");
    if (!fake.replaceFailure.empty()) {
        // A failed replace leaves both files as they were, so the temporary one is still there for
        // the caller to remove.
        reason = fake.replaceFailure;
        return false;
    }
    fake.files[to] = fake.files.at(from);
    fake.files.erase(from);
    return true;
}

bool syncFolder(const std::string&) {
    FakeFileSystem& fake = fakeFileSystem();
    fake.calls.push_back("syncFolder");
    return fake.syncFolderError == 0 || fail(fake.syncFolderError) == 0;
}

void removeFile(const std::string& path) {
    fakeFileSystem().calls.push_back("remove");
    fakeFileSystem().files.erase(path);
}

} // namespace replacement
