#pragma once

#include "app/GameState.h"
#include "audio/AudioSingleton.h"

/// Stand-in adventure screen: Escape returns to the title screen.
class TextAdventure : public GameState, public AudioSingleton::Callback {
public:
    explicit TextAdventure(Application* application);
    ~TextAdventure() override;
    void draw(Drawer& drawer) override;
    void actionPressed(const std::string& action, const KeyRecord& key) override;
    std::string name() override { return "TextAdventure"; }
    void loopStarted() override {}
};
