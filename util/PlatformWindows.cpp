// The platform layer on Windows. Strings cross into the system as UTF-16 and come
// back as UTF-8, so every path the game builds works whatever the ANSI code page.
#include "util/Platform.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shlobj.h>
#include <sys/stat.h>

#include <cstdlib>

namespace platform {

namespace {

std::wstring wide(const std::string& text) {
    if (text.empty())
        return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length);
    return result;
}

std::string narrow(const wchar_t* text, size_t size) {
    if (size == 0)
        return std::string();
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(size), result.data(), length, nullptr, nullptr);
    return result;
}

std::string narrow(const std::wstring& text) { return narrow(text.data(), text.size()); }

// The system's text for an error code in the user's default language (at most 259
// characters, empty when there is none). Its CR LF line end becomes "\n", the line
// end of everything else the game prints.
std::string systemMessage(DWORD error) {
    wchar_t buffer[260];
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 260, nullptr);
    std::string text = narrow(buffer, length);
    std::string result;
    for (char c : text)
        if (c != '\r')
            result += c;
    return result;
}

std::string joined(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

std::string environment(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return std::string();
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    value.resize(length < size ? length : 0);
    return narrow(value);
}

std::FILE* openWith(const std::string& path, int flags, const char* mode) {
    const int descriptor = _wopen(wide(path).c_str(), flags | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (descriptor < 0)
        return nullptr;
    std::FILE* file = _fdopen(descriptor, mode);
    if (!file)
        _close(descriptor);
    return file;
}

} // namespace

char pathSeparator() { return '\\'; }

PathStatus pathStatus(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return {(attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathStatus::Kind::Directory : PathStatus::Kind::File,
                std::string()};
    const DWORD error = GetLastError();
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return {missing ? PathStatus::Kind::Missing : PathStatus::Kind::Unreadable, systemMessage(error)};
}

bool createDirectory(const std::string& path) { return CreateDirectoryW(wide(path).c_str(), nullptr) != 0; }

bool forEachEntry(const std::string& folder, const std::function<bool(const std::string& name)>& visit) {
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(wide(joined(folder, "*")).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (!visit(narrow(name)))
            break;
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return true;
}

std::string executablePath() {
    // Long paths do not fit MAX_PATH: grow until the whole path fits.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::string();
        if (length < buffer.size())
            return narrow(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::string> applicationDataFolder() {
    wchar_t folder[MAX_PATH];
    // No CSIDL_FLAG_CREATE: a profile without the folder is told so, nothing is made.
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK)
        return std::nullopt;
    return narrow(folder, wcslen(folder));
}

std::vector<std::string> systemFontDirectories() {
    const std::string drive = environment(L"SystemDrive");
    if (!drive.empty())
        return {joined(joined(drive, "Windows"), "Fonts")};
    wchar_t windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return {joined(narrow(windows, length), "Fonts")};
}

std::FILE* openForReading(const std::string& path) { return openWith(path, _O_RDONLY, "rb"); }

std::FILE* createNewFile(const std::string& path) {
    // The C library here has no "x" mode: an exclusive create does the same.
    return openWith(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_TRUNC, "wb");
}

bool localTime(std::time_t moment, std::tm& local) { return localtime_s(&local, &moment) == 0; }

void setEnvironment(const char* name, const char* value, bool overwrite) {
    if (!overwrite && std::getenv(name))
        return;
    _putenv_s(name, value);
}

std::string videoDriver() { return std::string(); }

void keepLineEndsAsWritten() {
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

} // namespace platform
