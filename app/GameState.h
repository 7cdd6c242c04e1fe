#pragma once

#include <string>

#include "app/InputCode.h"

class Application;
class Drawer;

/// One screen of the game: draws itself every frame and reacts to input.
///
/// Contract for every state:
/// - draw is called once a frame on the main thread, between the drawer's
///   beginFrame and endFrame; a state may create its textures and fonts there.
/// - Input operations arrive on the main thread, one event at a time, only while
///   the state is current. Coordinates are virtual units; names are action names
///   ("P1Up", "P1Down", "P1Left", "P1Right", "Action", "Escape" or empty).
/// - switchState destroys the calling state before it returns: the caller must
///   return at once without touching its members.
/// - After quit the state still receives the rest of the current event batch.
/// - A state that registers itself with a long-lived component unregisters in its
///   destructor.
class GameState {
public:
    explicit GameState(Application* application) : application(application) {}
    virtual ~GameState() {}

    virtual void draw(Drawer& drawer) = 0;
    virtual void actionPressed(const std::string& action, const KeyRecord& key) {
        (void)action;
        (void)key;
    }
    virtual void actionReleased(const std::string& action, const KeyRecord& key) {
        (void)action;
        (void)key;
    }
    virtual void mousePressed(int button, int x, int y) {
        (void)button;
        (void)x;
        (void)y;
    }
    virtual void mouseReleased(int button, int x, int y) {
        (void)button;
        (void)x;
        (void)y;
    }
    virtual void mouseMoved(int x, int y) {
        (void)x;
        (void)y;
    }
    /// 0 wheel up, 1 wheel down.
    virtual void mouseWheel(int direction) { (void)direction; }
    /// magnitude 0 to 1; direction 0 to 9 (0 up, 1 right, 2 down, 3 left on axes 0 and 1).
    virtual void axisMoved(const std::string& action, float magnitude, int joystick, int direction) {
        (void)action;
        (void)magnitude;
        (void)joystick;
        (void)direction;
    }
    /// The name that selects this state in switchState.
    virtual std::string name() = 0;

    /// Asks the application for the state called name ("TitleScreen" or
    /// "TextAdventure"); destroys this state first. parameter is unused.
    void switchState(const std::string& name, const std::string& parameter);
    /// Ends the program after the current batch of events.
    void quit();

protected:
    Application* const application;
};
