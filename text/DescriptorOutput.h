#pragma once

#include <array>
#include <ostream>
#include <streambuf>

/// An output stream over a file descriptor that checks every write. The first write
/// that fails (a closed pipe, a full disk, a terminal that went away) puts the stream
/// in its bad state, keeps the system's reason and writes nothing more.
///
/// A write held up by a reader that does not read is waited for, unless giveUp says
/// otherwise: it is asked every 100 ms of waiting (and when a signal cuts the wait
/// short), and a write it gives up on fails as above, with EINTR. So a stop signal is
/// never stuck behind a full pipe.
///
/// It also knows whether what was written so far ends its last line, so a program can
/// end a half-written line (a prompt) before it exits.
class DescriptorOutput : public std::ostream {
public:
    /// The descriptor stays open after the stream is gone.
    explicit DescriptorOutput(int descriptor, bool (*giveUp)() = nullptr);
    ~DescriptorOutput() override;
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    /// The error number of the write that failed, 0 while every write succeeded.
    int failure() const { return buffer.failure; }
    /// False once a character other than a line break was the last one written.
    bool atLineStart() const { return buffer.lastCharacter() == '\n'; }

private:
    class Buffer : public std::streambuf {
    public:
        Buffer(int descriptor, bool (*giveUp)());
        char lastCharacter() const { return pptr() > pbase() ? pptr()[-1] : lastSent; }
        int failure = 0;

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;
        int sync() override;

    private:
        bool flushBuffer();
        bool writeAll(const char* bytes, std::size_t count);

        int descriptor;
        bool (*giveUp)();
        char lastSent = '\n';  // the last character that left the buffer
        std::array<char, 8192> space;
    };

    Buffer buffer;
};
