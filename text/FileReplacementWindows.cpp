/*
 * Fills a temporary file beside the target, commits it to disk and moves it over the target. Both
 * check and write start from place, which converts the UTF-8 target to a wide path and tells
 * regular files from folders and other things. Whatever is neither missing nor a regular file is
 * opened and written in place. Pieces from produce go to the descriptor as they come, with no
 * buffer here in between.
 */
#include "text/FileReplacement.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

// The Windows side of FileReplacement: the same steps as on Linux, through the C
// library's wide-character calls and MoveFileExW (rename will not replace a file on
// Windows). A symbolic link is replaced rather than followed.
namespace {

std::string reason(int error) { return std::strerror(error); }

std::wstring wide(const std::string& text) {
    if (text.empty())
        return {};
    // The first call only measures and the second fills the string. The length is passed
    // explicitly, so no terminating zero is counted. A length of 0 is an error for this function,
    // hence the early return for empty text.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}

bool writeAll(int descriptor, const char* bytes, std::size_t count) {
    while (count > 0) {
        // _write takes an unsigned count but returns an int, so pieces of at most 1 MiB keep both
        // in range. When each is taken whole, 2500000 bytes go out as 1048576, 1048576 and 402848.
        const unsigned piece = static_cast<unsigned>(count < (1u << 20) ? count : (1u << 20));
        const int written = _write(descriptor, bytes, piece);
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

int createBeside(const std::wstring& path, std::wstring& created) {
    // Either kind of slash may end the folder part, and the folder keeps its slash. In process 42,
    // C:\out\song.txt gives C:\out\.song.txt.part-42-0 as the first name.
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::wstring stem = folder + L"." + name + L".part-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = stem + std::to_wstring(attempt);
        // _O_BINARY stops the C library from turning each line feed into a carriage return and
        // line feed. _O_EXCL makes a name in use fail with EEXIST, which leads to the next number.
        const int descriptor = _wopen(created.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                      _S_IREAD | _S_IWRITE);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

} // namespace

struct FileReplacement::Place {
    std::wstring path;
    // A path that _wstat64 cannot find keeps this value, so write creates the file by the usual
    // move.
    bool regular = true;
    bool folder = false;
};

FileReplacement::Place FileReplacement::place() const {
    Place result;
    result.path = wide(target);
    struct _stat64 status {};
    if (_wstat64(result.path.c_str(), &status) == 0) {
        result.regular = (status.st_mode & _S_IFMT) == _S_IFREG;
        result.folder = (status.st_mode & _S_IFMT) == _S_IFDIR;
    }
    return result;
}

bool FileReplacement::check(std::string& error) const {
    const Place where = place();
    if (!where.regular) {
        // Mode 2 asks for write permission.
        if (!where.folder && _waccess(where.path.c_str(), 2) == 0)
            return true;
        error = "cannot write \"" + target + "\": " + reason(where.folder ? EISDIR : errno);
        return false;
    }
    std::wstring probe;
    // Tries out the step write begins with; the empty file is closed and deleted again at once.
    const int descriptor = createBeside(where.path, probe);
    if (descriptor < 0) {
        error = "cannot write \"" + target + "\": " + reason(errno);
        return false;
    }
    _close(descriptor);
    _wunlink(probe.c_str());
    return true;
}

bool FileReplacement::write(const std::function<void(const Sink&)>& produce, std::string& error) const {
    const Place where = place();
    std::wstring temporary;
    const int descriptor = where.regular ? createBeside(where.path, temporary)
                                         : _wopen(where.path.c_str(), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        error = "cannot write \"" + target + "\": " + reason(errno);
        return false;
    }
    int failure = 0;
    produce([&](const char* bytes, std::size_t count) {
        if (!failure && !writeAll(descriptor, bytes, count))
            failure = errno;
        return failure == 0;
    });
    // On disk before it replaces anything: a crash then leaves the old file or the new.
    if (!failure && where.regular && _commit(descriptor) != 0)
        failure = errno;
    // Has to come before the move, because Windows will not move a file that the C library still
    // holds open.
    if (_close(descriptor) != 0 && !failure)
        failure = errno;
    // MoveFileExW reports through GetLastError and leaves errno alone, so EACCES stands for
    // whatever made the move fail.
    if (!failure && where.regular &&
        !MoveFileExW(temporary.c_str(), where.path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failure = EACCES;
    if (failure) {
        // Only the temporary file is deleted; a target written in place is left where it is.
        if (where.regular)
            _wunlink(temporary.c_str());
        error = "cannot write \"" + target + "\": " + reason(failure);
        return false;
    }
    return true;
}
