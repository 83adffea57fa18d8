// Shared pieces of the start-up dialog tests: a document that let a fixed user in, user files written
// by the cipher engine, and a way to act on a modal window once it shows.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/murex_doc.h"
#include "crypt/crypt_job.h"
#include "fixed_user.h"
#include "platform/app_dir.h"
#include "platform/atomic_file.h"
#include "platform/profile.h"
#include "scripted_prompt.h"
#include "test_env.h"
#include "ui/startup/user_file_check.h"

namespace startup_test {

struct DocRig {
    murex::Profile profile{murex::test::testHome() + "/startup.ini"};
    murex::test::ScriptedPrompt prompt;
    murex::test::FixedUser startup{"fixture"};
    std::unique_ptr<CMurexDoc> doc;

    DocRig()
    {
        profile.writeInt("Settings", "port", 4100);
        profile.writeInt("Settings", "pass_view", 0);
        doc = std::make_unique<CMurexDoc>(DocServices{
            .profile = &profile, .prompt = &prompt, .startup = &startup, .hostName = std::string("HOSTA")});
        profile.remove("Settings", "last_login");
    }
};

// The user's folder and its user file, written by the engine as the wizard writes it. A password the
// random prefix makes weak is tried again with a new prefix.
inline std::string WriteUserFile(CMurexDoc& doc, const std::string& user, const std::string& password,
                                 const std::string& hint)
{
    const std::string folder = UserFolderPath(user) + "/";
    std::filesystem::create_directories(folder);
    for (int attempt = 0; attempt < 10; ++attempt) {
        EXPECT_TRUE(WriteUserFileSource(folder, user));
        CFileCrypt job;
        job.CopyKeys(doc.m_szKeys);
        SetUserFileJob(job, folder);
        job.m_strPassword = password;
        job.m_strHint = hint;
        if (RunCryptJob(job, {}) == JOBRES_USERFILE) return folder + "userfile.pdt";
    }
    ADD_FAILURE() << "no user file for " << user;
    return {};
}

inline std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    murex::readWholeFile(path, bytes, 1u << 20);
    return bytes;
}

// Runs act on the first visible top-level window of type T once the event loop shows it (inside a
// modal run too). The timer lives until it has acted or the test ends.
template <typename T> void WhenShown(std::function<void(T*)> act)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<T*>(w);
            if (!window || !window->isVisible()) continue;
            timer->stop();
            timer->deleteLater();
            act(window);
            return;
        }
    });
    timer->start(5);
}

}  // namespace startup_test
