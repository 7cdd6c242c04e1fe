#pragma once

#include "app/GameState.h"

/// The screen the game opens on and returns to: the title picture over the dark
/// backdrop. Creating one silences the item parts of the music; any key, joystick
/// button or mouse click starts a new adventure, Escape ends the program.
class TitleScreen : public GameState {
public:
    explicit TitleScreen(Application* application);
    ~TitleScreen() override;
    void draw(Drawer& drawer) override;
    void actionPressed(const std::string& action, const KeyRecord& key) override;
    void mousePressed(int button, int x, int y) override;
    std::string name() override { return "TitleScreen"; }
};
