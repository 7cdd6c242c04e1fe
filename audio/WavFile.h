#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "util/FileReplacement.h"

/// The engine's music as a sound file: 32-bit IEEE float stereo WAV at the engine's
/// 44100 frames per second, rendered buffer by buffer. tindlebay-render and
/// tindlebay-text write their files with it.

/// Frames per second of everything the engine renders.
constexpr int renderSampleRate = 44100;

/// The largest frame count whose 32-bit float stereo data still fits a WAV file.
constexpr std::int64_t maxRenderFrames = (0xFFFFFFFFll - 50) / 8;

/// A RIFF/WAVE header for 32-bit IEEE float, 2 channels, 44100 Hz and the given number
/// of frames (format tag 3 with the fact chunk that non-PCM data asks for).
void writeWavHeader(std::ostream& out, std::uint32_t frames);

/// Size in bytes of what writeWavHeader writes.
constexpr int wavHeaderBytes = 58;

/// Renders a whole WAV file as file: the header, then frames rendered by
/// renderOffline. The file is replaced only once all of it is written; otherwise an
/// older file of that name stays as it was, and error holds a one-line reason.
bool writeWavFile(const FileReplacement& file, const std::function<void(float*, int)>& process, std::int64_t frames,
                  const std::vector<int>& bufferSizes, std::string& error);

/// Renders frames stereo frames: each call takes the next size of bufferSizes (cycling),
/// clears a buffer of that many frames (cut to the frames still needed), lets process
/// add into it and hands the result to append. A size of 0 makes a 0-frame call.
/// False, and nothing rendered, when frames are wanted but no size is above 0; false
/// too when append returns false, and nothing more is rendered after it.
bool renderOffline(const std::function<void(float*, int)>& process, std::int64_t frames,
                   const std::vector<int>& bufferSizes, const std::function<bool(const float*, int)>& append);
