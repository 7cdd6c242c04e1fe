/*
 * Writes rendered audio as a float stereo WAV file. writeWavFile sends the header through the
 * replacement file's sink, then has renderOffline fill one reused buffer again and again, passing
 * each filled part to the same sink. A sink that returns false ends the work early.
 */
#include "audio/WavFile.h"

#include <algorithm>
#include <bit>
#include <ostream>
#include <sstream>

namespace {

// Low byte first, as RIFF wants, whatever the machine's own byte order.
void put16(std::ostream& out, std::uint16_t value) {
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}

void put32(std::ostream& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
    out.write(bytes, 4);
}

} // namespace

void writeWavHeader(std::ostream& out, std::uint32_t frames) {
    // Two channels of 4 bytes make 8 bytes a frame; above maxRenderFrames the 32-bit sizes would
    // wrap.
    const std::uint32_t dataBytes = frames * 8;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: one frame gives 50 + 8 = 58.
    put32(out, wavHeaderBytes - 8 + dataBytes);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    // 16 bytes of format fields plus the 2-byte extension length, written below as 0.
    put32(out, 18);
    put16(out, 3); // IEEE float
    put16(out, 2);
    put32(out, renderSampleRate);
    put32(out, renderSampleRate * 8);
    put16(out, 8);
    put16(out, 32);
    put16(out, 0);
    out.write("fact", 4);
    put32(out, 4);
    put32(out, frames);
    out.write("data", 4);
    put32(out, dataBytes);
}

bool renderOffline(const std::function<void(float*, int)>& process, std::int64_t frames,
                   const std::vector<int>& bufferSizes, const std::function<bool(const float*, int)>& append) {
    // Without this check, an empty list would mean a modulo by zero below, and sizes of only 0
    // would loop forever.
    if (frames > 0 && std::none_of(bufferSizes.begin(), bufferSizes.end(), [](int size) { return size > 0; }))
        return false;
    const int largest = bufferSizes.empty() ? 0 : *std::max_element(bufferSizes.begin(), bufferSizes.end());
    std::vector<float> buffer(2 * static_cast<std::size_t>(std::max(largest, 1)));
    std::int64_t remaining = frames;
    for (std::size_t call = 0; remaining > 0; ++call) {
        // Sizes {256, 512} and 1000 frames give calls of 256, 512 and 232.
        const int size = static_cast<int>(std::min<std::int64_t>(bufferSizes[call % bufferSizes.size()], remaining));
        // process adds to what the buffer holds, so the previous call's samples must go first.
        std::fill(buffer.begin(), buffer.begin() + 2 * size, 0.0f);
        process(buffer.data(), size);
        if (!append(buffer.data(), size))
            return false;
        remaining -= size;
    }
    return true;
}

// Samples go to the file as they lie in memory, which WAV wants little-endian.
static_assert(std::endian::native == std::endian::little);

bool writeWavFile(const FileReplacement& file, const std::function<void(float*, int)>& process, std::int64_t frames,
                  const std::vector<int>& bufferSizes, std::string& error) {
    return file.write(
        [&](const FileReplacement::Sink& sink) {
            // The sink takes bytes, not a stream, so the header is built in memory first.
            std::ostringstream out;
            writeWavHeader(out, static_cast<std::uint32_t>(frames));
            const std::string header = out.str();
            if (!sink(header.data(), header.size()))
                return;
            // A file that cannot take more stops the rendering.
            renderOffline(process, frames, bufferSizes, [&](const float* buffer, int count) {
                return sink(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count) * 8);
            });
        },
        error);
}
