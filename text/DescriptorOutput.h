#pragma once

#include <array>
#include <ostream>
#include <streambuf>

/// An output stream over a file descriptor that checks every write. The first write
/// that fails (a closed pipe, a full disk, a terminal that went away) puts the stream
/// in its bad state, keeps the system's reason and writes nothing more.
///
/// It also knows whether what was written so far ends its last line, so a program can
/// end a half-written line (a prompt) before it exits.
class DescriptorOutput : public std::ostream {
public:
    /// The descriptor stays open after the stream is gone.
    explicit DescriptorOutput(int descriptor);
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
        explicit Buffer(int descriptor);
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
        char lastSent = '\n';  // the last character that left the buffer
        std::array<char, 8192> space;
    };

    Buffer buffer;
};
