/*
 * Chooses a size in two passes, both going through the monitors before the outputs: first for an
 * area flagged primary, then for the first area whose width and height are positive.
 */
#include "app/ScreenSize.h"

namespace {

bool hasSize(const ScreenArea& area) { return area.width > 0 && area.height > 0; }

} // namespace

ScreenSize ScreenCandidates::choose() const {
    for (const std::vector<ScreenArea>* list : {&monitors, &outputs})
        for (const ScreenArea& area : *list)
            if (area.primary && hasSize(area))
                return {area.width, area.height};
    for (const std::vector<ScreenArea>* list : {&monitors, &outputs})
        for (const ScreenArea& area : *list)
            if (hasSize(area))
                return {area.width, area.height};
    // Returned unchecked, so it is 0 x 0 if nothing filled it in.
    return screen;
}

ScreenSize ScreenSize::primary() { return find().value_or(ScreenSize{noDisplayWidth, noDisplayHeight}); }
