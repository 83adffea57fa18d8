// Stand-ins for what an arrival display asks of the program: an owner that records the requests,
// a sound service that records the files, and services that find the program's own pictures (or,
// with an empty folder, nothing).
#pragma once

#include <QFileInfo>

#include <string>
#include <utility>
#include <vector>

#include "core/msg.h"
#include "core/sound.h"
#include "platform/app_dir.h"
#include "platform/cp932.h"
#include "scripted_prompt.h"
#include "ui/arrival/arrival_services.h"

namespace arrival_test {

struct RecordingOwner : ArrivalOwner {
    void RequestClose(int kind, const CMsg& msg) override { closes.emplace_back(kind, msg.m_strSubject); }
    void FallEnded(int kind, ArrivalDisplay* window) override { ended.emplace_back(kind, window); }
    std::vector<std::pair<int, std::string>> closes;
    std::vector<std::pair<int, ArrivalDisplay*>> ended;
};

struct RecordingSound : SoundService {
    void Play(SystemSound) override {}
    void PlayWave(const std::string& path) override { waves.push_back(path.substr(path.rfind('/') + 1)); }
    std::vector<std::string> waves;
};

struct Harness {
    RecordingOwner owner;
    RecordingSound sound;
    murex::test::ScriptedPrompt prompts;
    std::vector<int> pauses;
    // The folder the pictures are looked for in; the build's resource folder unless a test empties it.
    std::string folder = MUREX_RES_DIR;

    ArrivalServices Services()
    {
        return {.owner = &owner,
                .prompts = &prompts,
                .sound = &sound,
                .findFile = [this](std::string_view name) {
                    const std::string path = murex::joinPath(folder, name);
                    return QFileInfo::exists(QString::fromStdString(path)) ? path : std::string();
                },
                .pause = [this](int ms) { pauses.push_back(ms); }};
    }
};

inline CMsg Message(const char* from, const char* subject)
{
    CMsg msg;
    msg.m_strFrom = murex::cp932(from);
    msg.m_strTo = "bob";
    msg.m_strSubject = murex::cp932(subject);
    return msg;
}

}  // namespace arrival_test
