#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "util/ReplacementCalls.h"

// Through the C library's wide-character calls, and MoveFileExW: rename will not
// replace a file on Windows. A symbolic link is replaced rather than followed.
namespace replacement {

namespace {
std::wstring wide(const std::string& text) {
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}

// The system's own text for an error (a file in use, a full disk, access denied), in
// the user's language, without its line end; the number where there is no text.
std::string systemText(DWORD error) {
    wchar_t buffer[260];
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 260, nullptr);
    const int size = WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), text.data(), size, nullptr, nullptr);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text.empty() ? "system error " + std::to_string(error) : text;
}
} // namespace

Target locate(const std::string& target) {
    Target result;
    result.path = target;
    struct _stat64 status {};
    if (_wstat64(wide(target).c_str(), &status) == 0) {
        result.exists = true;
        result.regular = (status.st_mode & _S_IFMT) == _S_IFREG;
        result.folder = (status.st_mode & _S_IFMT) == _S_IFDIR;
        result.readOnly = result.regular && (status.st_mode & _S_IWRITE) == 0;
    }
    return result;
}

int createBeside(const std::string& path, std::string& created) {
    const std::size_t slash = path.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string stem = folder + "." + name + ".part-" + std::to_string(GetCurrentProcessId()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = stem + std::to_string(attempt);
        const int descriptor = _wopen(wide(created).c_str(),
                                      _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

int openExisting(const std::string& path) { return _wopen(wide(path).c_str(), _O_WRONLY | _O_BINARY); }

bool writable(const std::string& path) { return _waccess(wide(path).c_str(), 2) == 0; }

std::ptrdiff_t writeSome(int descriptor, const char* bytes, std::size_t count) {
    // _write takes an unsigned count and answers in an int: pieces of 1 MiB fit both.
    return _write(descriptor, bytes, static_cast<unsigned>(count < (1u << 20) ? count : (1u << 20)));
}

void keepMode(int, const Target&) {}  // a new file takes its folder's permissions

bool flushToDisk(int descriptor) { return _commit(descriptor) == 0; }

bool closeFile(int descriptor) { return _close(descriptor) == 0; }

bool replace(const std::string& from, const std::string& to, std::string& reason) {
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    reason = systemText(GetLastError());
    return false;
}

// MOVEFILE_WRITE_THROUGH returns only once the move is on disk.
bool syncFolder(const std::string&) { return true; }

void removeFile(const std::string& path) { _wunlink(wide(path).c_str()); }

} // namespace replacement
