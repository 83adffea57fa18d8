// What every arrival display needs from the program: its owner (the main view, reached through
// the factory), message boxes, sounds, the resource folder and a way to hold the thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class ArrivalDisplay;
class CMsg;
class SoundService;

namespace murex {
class PromptService;
}

// What a display asks of the main view that owns it. The requests are carried out after the
// handler that made them has returned, so a window is never deleted inside its own handler.
class ArrivalOwner {
public:
    virtual ~ArrivalOwner() = default;
    // The close button (or Enter) of a notice, memo, building or UFO of that kind.
    virtual void RequestClose(int kind, const CMsg& msg) = 0;
    // A snowflake (kind 5) or crystal (kind 6) whose fall has ended.
    virtual void FallEnded(int kind, ArrivalDisplay* window) = 0;
};

struct ArrivalServices {
    ArrivalOwner* owner = nullptr;
    murex::PromptService* prompts = nullptr;
    SoundService* sound = nullptr;          // null: silent
    // The path of a picture or sound by file name; empty when missing. Null: murex::findResource.
    std::function<std::string(std::string_view)> findFile;
    std::function<void(int ms)> pause;      // null: a blocking sleep
    // The timers run as usual but their ticks are left to the caller (OnTimerStep), for tests that
    // look at a window at a given step.
    bool stepsByCaller = false;
};
