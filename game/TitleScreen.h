#pragma once

#include "app/GameState.h"

/// Stand-in title screen: clears the step table; any key starts the adventure,
/// Escape quits.
class TitleScreen : public GameState {
public:
    explicit TitleScreen(Application* application);
    void draw(Drawer& drawer) override;
    void actionPressed(const std::string& action, const KeyRecord& key) override;
    void mousePressed(int button, int x, int y) override;
    std::string name() override { return "TitleScreen"; }
};
