#pragma once

#include <chrono>
#include <functional>
#include <thread>

/// Polls condition (real time) until it holds; false after ten seconds, which no
/// helper or audio thread of a passing test needs, however busy the machine.
inline bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
