#pragma once

#include <cstddef>
#include <functional>
#include <string>

/// A file written whole or not at all. The new content goes to a temporary file in
/// the target's folder (so the last step cannot cross file systems) and replaces the
/// target by a rename once all of it is written and on disk. Until then a file of
/// that name stays as it was, and after any failure (a full disk, a folder that went
/// away) the temporary file is removed and the old file is still there, unchanged.
/// After the rename the folder is put on disk too, so that the new name survives a
/// power cut; if that fails, the new content is in place but the write reports the
/// failure, since it may not survive one.
///
/// A read-only file (no write permission for anyone) is refused, not replaced: "the
/// file is read-only".
///
/// A symbolic link is followed on Linux: the file it points to is replaced and the
/// link kept.
/// A target that is there but no regular file (/dev/null, a named pipe) has nothing to
/// rename over and is written directly.
class FileReplacement {
public:
    /// Takes the bytes of the new content in order; false once a write has failed,
    /// after which it ignores what it is given.
    using Sink = std::function<bool(const char* bytes, std::size_t count)>;

    explicit FileReplacement(std::string target) : target(std::move(target)) {}

    /// Whether the file can be written: a temporary file is made beside it and
    /// removed again, so a bad path is found before the work that would fill it.
    /// False with a one-line reason in error otherwise.
    bool check(std::string& error) const;

    /// Replaces the target with what produce hands its sink. True when the target now
    /// holds exactly that; false with a one-line reason in error otherwise.
    bool write(const std::function<void(const Sink&)>& produce, std::string& error) const;

private:
    std::string target;
};
