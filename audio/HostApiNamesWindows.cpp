#include "audio/HostApiNames.h"

#include <algorithm>
#include <array>

namespace {

// WASAPI comes last, so the listed names keep their order of precedence.
constexpr auto windowsNames = [] {
    std::array<HostApiName, std::size(listedHostApiNames) + 1> names{};
    std::copy(std::begin(listedHostApiNames), std::end(listedHostApiNames), names.begin());
    names.back() = {"WASAPI", paWASAPI};
    return names;
}();

} // namespace

std::span<const HostApiName> hostApiNames() { return windowsNames; }
