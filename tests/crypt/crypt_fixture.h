// Shared pieces of the crypt tests: the build's key table, a job record in a fresh folder, and
// scripted prompts and reporter.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/key_constants.h"
#include "core/key_table.h"
#include "crypt/cipher_file.h"
#include "crypt/crypt_job.h"
#include "platform/atomic_file.h"
#include "read_file.h"
#include "test_env.h"

namespace crypt_test {

inline const KeyTable& Keys()
{
    static const KeyTable table = [] {
        CCipher cipher;
        return SystemKeyTable(cipher, KeyConstants::Defaults());
    }();
    return table;
}

inline TrailerKeys TrailerKeysOf(const KeyTable& keys)
{
    return {keys[KEY_N], keys[KEY_BUILTIN_E], keys[KEY_BUILTIN_D]};
}

// A fresh folder below the test home, ending in '/'.
inline std::string FreshFolder()
{
    static int count = 0;
    const std::string folder = murex::test::testHome() + "/crypt-" + std::to_string(++count) + "/";
    std::filesystem::create_directories(folder);
    return folder;
}

using murex::test::readFile;

inline bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// A text job on the work files of folder.
inline std::shared_ptr<CFileCrypt> TextJob(const std::string& folder, int direction)
{
    auto job = std::make_shared<CFileCrypt>();
    job->CopyKeys(Keys());
    job->m_nMode = JOBMODE_TEXT;
    job->m_nDirection = direction;
    job->m_strSource = folder + (direction == JOBDIR_ENCRYPT ? "mail_data.pdt" : "mail_data.pdt.hv3");
    job->m_strDest = folder + "mail_data.pdt.hv3";
    job->m_strWork1 = folder + "temp_data.pdt";
    job->m_strWork2 = folder + "temp_hexa.pdt";
    return job;
}

// Answers the password prompts from a script and records the questions.
class FakePrompts : public CryptPrompts {
public:
    std::string newPassword = "correct horse";
    std::string newHint = "the horse";
    bool cancelNewPassword = false;
    std::deque<std::string> passwords;        // one per decryption try; none left: cancelled
    std::string secondKeyAnswer;              // empty: the job's own
    std::deque<murex::PromptAnswer> answers;  // for Ask; none left: No
    std::vector<std::string> hintsShown;
    std::vector<std::string> accepted;  // what accept said of the new password
    std::vector<murex::Prompt> asked;
    int textPrompts = 0;

    PasswordAnswer AskNewPassword(const std::string& secondKey,
                                  const std::function<std::string(const PasswordAnswer&)>& accept) override
    {
        if (cancelNewPassword) return {};
        PasswordAnswer answer{true, newPassword, newHint, secondKey};
        accepted.push_back(accept(answer));
        answer.ok = accepted.back().empty();
        return answer;
    }
    PasswordAnswer AskTextPassword(const std::string& hint, const std::string& secondKey) override
    {
        ++textPrompts;
        hintsShown.push_back(hint);
        if (passwords.empty()) return {};
        PasswordAnswer answer{
            true, passwords.front(), {}, secondKeyAnswer.empty() ? secondKey : secondKeyAnswer};
        passwords.pop_front();
        return answer;
    }
    murex::PromptAnswer Ask(const murex::Prompt& prompt) override
    {
        asked.push_back(prompt);
        if (prompt.buttons != murex::PromptButtons::YesNo) return murex::PromptAnswer::Ok;
        if (answers.empty()) return murex::PromptAnswer::No;
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Records the reports; can set the job's cancel flag at the first progress point.
class FakeReporter : public CryptReporter {
public:
    std::shared_ptr<CFileCrypt> cancelAtFirstProgress;

    void Progress(std::int32_t percent) override
    {
        std::lock_guard lock(mutex_);
        percents.push_back(percent);
        if (cancelAtFirstProgress) cancelAtFirstProgress->m_nCancel = 1;
    }
    void Done(std::int32_t result, const std::string& failedPath) override
    {
        std::lock_guard lock(mutex_);
        results.push_back(result);
        paths.push_back(failedPath);
    }
    std::vector<int> percents;
    std::vector<std::int32_t> results;
    std::vector<std::string> paths;

private:
    std::mutex mutex_;
};

// Runs the job on the real worker thread and waits for it.
inline std::int32_t RunOnThread(const std::shared_ptr<CFileCrypt>& job,
                                const std::shared_ptr<FakePrompts>& prompts,
                                const std::shared_ptr<FakeReporter>& reporter)
{
    std::thread worker = StartCryptThread(job, CryptServices{reporter, prompts}, 1);
    worker.join();
    return job->m_nResult;
}

}  // namespace crypt_test
