/*
 * Runs text and user-file jobs on the real worker thread, with scripted prompts and a recording
 * reporter, then checks the result code, the files left behind and the reports. For text, Encrypt
 * writes a plain source into a fresh folder and leaves mail_data.pdt.hv3 there, and Decrypt works
 * on that same folder, so it has to come second. A job that succeeds removes its source, which is
 * why tests with several decryptions keep the cipher bytes and write them back. The failing cases
 * cancel, damage or block one step and check which files survive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sys/stat.h>

#include "crypt/cipher_file.h"
#include "crypt/compress_file.h"
#include "crypt_fixture.h"
#include "platform/cp932.h"

using namespace crypt_test;
using murex::PromptAnswer;

namespace {

// The standard fixes the output of mt19937 for a given seed, so a failing case gets the same bytes
// on the next run.
std::string RandomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(gen() & 0xFF);
    return bytes;
}

// The number in each line cycles through 0 to 36, so the text repeats itself after 37 lines and
// compresses well.
std::string CompressibleText(std::size_t count)
{
    std::string text;
    for (int i = 0; text.size() < count; ++i)
        text += "line " + std::to_string(i % 37) + ": the quick brown fox jumps over the lazy dog\r\n";
    // The loop stops at the first whole line that reaches count, so the text can be too long by
    // part of a line; the cut makes the size exact and may end it mid-line.
    text.resize(count);
    return text;
}

std::string JapaneseText()
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += murex::cp932("本日の会議は午後三時から第二会議室で行います。資料を持参して下さい。\r\n");
    return text;
}

// Encrypts plain in a fresh folder through the worker thread; returns the folder.
std::string Encrypt(const std::string& plain, FakePrompts& prompts, std::int32_t& result)
{
    const std::string folder = FreshFolder();
    murex::replaceFileAtomically(folder + "mail_data.pdt", plain);
    auto job = TextJob(folder, JOBDIR_ENCRYPT);
    // The job takes its prompts by shared pointer, so it runs on a copy. What that copy recorded
    // goes back to the caller's object once the thread has been joined.
    auto shared = std::make_shared<FakePrompts>(prompts);
    result = RunOnThread(job, shared, std::make_shared<FakeReporter>());
    prompts = *shared;
    return folder;
}

struct DecryptRun {
    std::int32_t result;
    std::shared_ptr<FakePrompts> prompts;
    std::shared_ptr<FakeReporter> reporter;
};

// Expects mail_data.pdt.hv3 in folder. Each try takes one entry of passwords, and an empty list
// cancels the first prompt. With no answers left, yes/no questions get No, so the job goes on to
// its next try.
DecryptRun Decrypt(const std::string& folder, std::deque<std::string> passwords,
                   std::deque<PromptAnswer> answers = {}, std::string jobSecondKey = NoSecondKeyText())
{
    auto job = TextJob(folder, JOBDIR_DECRYPT);
    job->m_strSecondKey = jobSecondKey;
    auto prompts = std::make_shared<FakePrompts>();
    prompts->passwords = std::move(passwords);
    prompts->answers = std::move(answers);
    auto reporter = std::make_shared<FakeReporter>();
    // RunOnThread joins the worker before it returns, so the prompts and reports are complete when
    // the caller reads them.
    return {RunOnThread(job, prompts, reporter), prompts, reporter};
}

}  // namespace

TEST(CryptJob, TextRoundTripsThroughTheWorkerThread)
{
    const struct {
        const char* name;
        std::string plain;
    } cases[] = {
        {"one byte", "x"},
        {"17 bytes", "seventeen bytes!!"},
        {"5 KB compressible", CompressibleText(5 * 1024)},
        {"random, more than 199 blocks", RandomBytes(24000, 7)},
        {"CP932 Japanese", JapaneseText()},
        // Texts that begin with the compressed-buffer magic.
        {"the magic alone", "QSCo"},
        {"the magic and random bytes", "QSCo" + RandomBytes(3000, 9)},
        {"the magic and compressible text", "QSCo" + CompressibleText(5 * 1024)},
        {"a compressed buffer", *CompressBytes(CompressibleText(4096))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrompts prompts;
        std::int32_t result = 0;
        const std::string folder = Encrypt(c.plain, prompts, result);
        ASSERT_EQ(result, JOBRES_ENCRYPTED);
        const std::string cipher = readFile(folder + "mail_data.pdt.hv3");
        // A text of a few bytes, such as "x", can turn up in the cipher bytes by chance, so the
        // search starts at 17 bytes.
        if (c.plain.size() > 16) {
            EXPECT_EQ(cipher.find(c.plain), std::string::npos);
        }
        // The plain source and the work files are gone after the job.
        EXPECT_FALSE(Exists(folder + "mail_data.pdt"));
        EXPECT_FALSE(Exists(folder + "temp_data.pdt"));
        EXPECT_FALSE(Exists(folder + "temp_hexa.pdt"));

        // This is a new job that was given neither the password nor the hint of the first one, so
        // the hint checked below must have come out of the enciphered file.
        const DecryptRun run = Decrypt(folder, {prompts.newPassword});
        ASSERT_EQ(run.result, JOBRES_DECRYPTED);
        EXPECT_EQ(readFile(folder + "mail_data.pdt"), c.plain);
        EXPECT_EQ(run.prompts->hintsShown, std::vector<std::string>{prompts.newHint});
        EXPECT_FALSE(Exists(folder + "mail_data.pdt.hv3"));
        EXPECT_FALSE(Exists(folder + "temp_data.pdt"));
        struct stat st {};
        ASSERT_EQ(::stat((folder + "mail_data.pdt").c_str(), &st), 0);
        // The mask drops the file type bits; the deciphered text must be readable and writable by
        // its owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Progress never reaches 100 and rises; its first point already counts the trailer as done (and,
        // for a hex text of 2,000 characters or more, the blocks before it).
        ASSERT_FALSE(run.reporter->percents.empty());
        CCipher reader;
        TrailerInfo info;
        ASSERT_EQ(ReadTrailer(reader, cipher, Keys()[KEY_P], Keys()[KEY_Q], TrailerKeysOf(Keys()), info),
                  TrailerStatus::Ok);
        // Both sizes are doubled because the hex text has two characters per byte. A 100-byte
        // trailer in a 400-byte file gives 200 / 800 * 100 = 25, and the cast drops any fraction.
        const int trailerDone = static_cast<int>(static_cast<double>(2 * info.size) /
                                                 static_cast<double>(2 * cipher.size()) * 100.0);
        // Below 1,000 cipher bytes the first point must be the trailer's share exactly; from there
        // on blocks may be counted in as well, so the share is only a lower bound.
        if (2 * cipher.size() < 2000) {
            EXPECT_EQ(run.reporter->percents.front(), trailerDone);
        } else {
            EXPECT_GE(run.reporter->percents.front(), trailerDone);
        }
        // Together with the sort check below, this bounds every reported value, not just the last.
        // Equal neighbours pass the sort check.
        EXPECT_LT(run.reporter->percents.back(), 100);
        EXPECT_TRUE(std::is_sorted(run.reporter->percents.begin(), run.reporter->percents.end()));
        EXPECT_EQ(run.reporter->results, std::vector<std::int32_t>{JOBRES_DECRYPTED});
    }
}

// One cipher file is tried with different scripts. A wrong try brings a yes/no question; No leads
// to a notice of the tries left and a new prompt, Yes ends the job. The fifth wrong try ends it
// without a question, so five wrong passwords give four questions and the notices 4, 3, 2, 1.
TEST(CryptJob, PasswordAnswers)
{
    FakePrompts encryptPrompts;
    encryptPrompts.newPassword = "right password";
    std::int32_t encrypted = 0;
    const std::string plain = CompressibleText(3000);
    const std::string folder = Encrypt(plain, encryptPrompts, encrypted);
    ASSERT_EQ(encrypted, JOBRES_ENCRYPTED);
    const std::string cipher = readFile(folder + "mail_data.pdt.hv3");

    const std::string tryLeft = murex::cp932("残りﾁｬﾝｽ　");
    const struct {
        const char* name;
        std::deque<std::string> passwords;
        std::deque<PromptAnswer> answers;
        std::int32_t result;
        int prompts;
        std::vector<std::string> notices;  // tries-left texts in order
        int giveUpQuestions;
    } cases[] = {
        {"right", {"right password"}, {}, JOBRES_DECRYPTED, 1, {}, 0},
        {"wrong then right",
         {"wrong", "right password"},
         {PromptAnswer::No},
         JOBRES_DECRYPTED,
         2,
         {tryLeft + "4" + murex::cp932(" 回です。")},
         1},
        {"wrong then give up", {"wrong"}, {PromptAnswer::Yes}, JOBRES_GAVE_UP, 1, {}, 1},
        {"prompt cancelled", {}, {}, JOBRES_GAVE_UP, 1, {}, 0},
        {"five wrong",
         {"a", "b", "c", "d", "e"},
         {},
         JOBRES_WRONG_PASSWORD,
         5,
         {tryLeft + "4" + murex::cp932(" 回です。"), tryLeft + "3" + murex::cp932(" 回です。"),
          tryLeft + "2" + murex::cp932(" 回です。"), tryLeft + "1" + murex::cp932(" 回です。")},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A successful case removes the cipher file and leaves the plain one. Both are reset here,
        // or the next case would have no source and the check for mail_data.pdt would see the old
        // result. Removing a file that does not exist is no error.
        murex::replaceFileAtomically(folder + "mail_data.pdt.hv3", cipher);
        std::filesystem::remove(folder + "mail_data.pdt");
        const DecryptRun run = Decrypt(folder, c.passwords, c.answers);
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.prompts->textPrompts, c.prompts);
        std::vector<std::string> notices;
        int questions = 0;
        // The buttons tell the two kinds of message apart: YesNo marks the question whether to
        // give up, anything else is a notice, whose text and order are compared.
        for (const auto& p : run.prompts->asked) {
            if (p.buttons == murex::PromptButtons::YesNo)
                ++questions;
            else
                notices.push_back(p.text);
        }
        EXPECT_EQ(notices, c.notices);
        EXPECT_EQ(questions, c.giveUpQuestions);
        EXPECT_EQ(Exists(folder + "mail_data.pdt"), c.result == JOBRES_DECRYPTED);
        EXPECT_FALSE(Exists(folder + "temp_data.pdt"));
    }
}

TEST(CryptJob, SecondKeyMustMatchUnlessNoneWasSet)
{
    FakePrompts encryptPrompts;
    encryptPrompts.newPassword = "second key pass";
    std::int32_t encrypted = 0;
    const std::string folder = FreshFolder();
    murex::replaceFileAtomically(folder + "mail_data.pdt", "secret text");
    auto job = TextJob(folder, JOBDIR_ENCRYPT);
    // FakePrompts hands back the second key it is given, so the value set on the job is the one
    // that counts in this run and in the Decrypt calls below.
    job->m_strSecondKey = "5";
    auto prompts = std::make_shared<FakePrompts>(encryptPrompts);
    encrypted = RunOnThread(job, prompts, std::make_shared<FakeReporter>());
    ASSERT_EQ(encrypted, JOBRES_ENCRYPTED);
    const std::string cipher = readFile(folder + "mail_data.pdt.hv3");

    // The right password with another second key is a wrong try.
    DecryptRun run = Decrypt(folder, {"second key pass"}, {PromptAnswer::Yes}, "7");
    EXPECT_EQ(run.result, JOBRES_GAVE_UP);
    // The one message is the question answered with Yes; a second would mean that the job went on
    // to a notice after giving up.
    EXPECT_EQ(run.prompts->asked.size(), 1u);

    murex::replaceFileAtomically(folder + "mail_data.pdt.hv3", cipher);
    run = Decrypt(folder, {"second key pass"}, {}, "5");
    EXPECT_EQ(run.result, JOBRES_DECRYPTED);
    EXPECT_EQ(readFile(folder + "mail_data.pdt"), "secret text");
}

TEST(CryptJob, CancelAtTheFirstProgressPointLeavesTheDestination)
{
    const std::string folder = FreshFolder();
    murex::replaceFileAtomically(folder + "mail_data.pdt", CompressibleText(4000));
    murex::replaceFileAtomically(folder + "mail_data.pdt.hv3", "old destination");
    auto job = TextJob(folder, JOBDIR_ENCRYPT);
    auto reporter = std::make_shared<FakeReporter>();
    // The flag is set inside the first Progress call, so the job is cancelled at a known point,
    // independent of timing.
    reporter->cancelAtFirstProgress = job;
    EXPECT_EQ(RunOnThread(job, std::make_shared<FakePrompts>(), reporter), JOBRES_CANCELLED);
    // A second report would mean that the job passed another progress point without looking at the
    // flag.
    EXPECT_EQ(reporter->percents.size(), 1u);
    EXPECT_EQ(reporter->results, std::vector<std::int32_t>{JOBRES_CANCELLED});
    EXPECT_EQ(readFile(folder + "mail_data.pdt.hv3"), "old destination");
    EXPECT_FALSE(Exists(folder + "temp_data.pdt"));
    EXPECT_FALSE(Exists(folder + "temp_hexa.pdt"));
}

TEST(CryptJob, ACancelledPromptEndsWith804AndKeepsTheSource)
{
    FakePrompts prompts;
    prompts.cancelNewPassword = true;
    std::int32_t result = 0;
    // Encrypt does not check the result itself, so it also serves for a run that is meant to fail.
    // The cancelled prompt returns before accept is called, and the source, still the only copy of
    // the text, must survive.
    const std::string folder = Encrypt("a text nobody enciphered", prompts, result);
    EXPECT_EQ(result, JOBRES_PROMPT_CANCELLED);
    EXPECT_EQ(readFile(folder + "mail_data.pdt"), "a text nobody enciphered");
    EXPECT_FALSE(Exists(folder + "mail_data.pdt.hv3"));
    EXPECT_FALSE(Exists(folder + "temp_data.pdt"));
    EXPECT_FALSE(Exists(folder + "temp_hexa.pdt"));
}

// Rewrites the job's source at the first progress point, while the block pass runs.
class SourceRewriter : public FakeReporter {
public:
    std::string path;
    void Progress(std::int32_t percent) override
    {
        // The list is empty only until the base class records the first point, so the file is
        // rewritten once. The base call has to come after this test.
        if (percents.empty()) murex::replaceFileAtomically(path, "changed while it was enciphered");
        FakeReporter::Progress(percent);
    }
};

// The cipher text is made from the old content, so deleting the source would lose the new one. The
// job must end with an error that names the source, keep it, and leave no destination.
TEST(CryptJob, ASourceTheNewFileDoesNotHoldStays)
{
    const std::string folder = FreshFolder();
    murex::replaceFileAtomically(folder + "mail_data.pdt", CompressibleText(3000));
    auto job = TextJob(folder, JOBDIR_ENCRYPT);
    auto reporter = std::make_shared<SourceRewriter>();
    reporter->path = job->m_strSource;
    EXPECT_EQ(RunOnThread(job, std::make_shared<FakePrompts>(), reporter), JOBRES_FILE_ERROR);
    EXPECT_EQ(reporter->paths, std::vector<std::string>{job->m_strSource});
    EXPECT_EQ(readFile(folder + "mail_data.pdt"), "changed while it was enciphered");
    EXPECT_FALSE(Exists(folder + "mail_data.pdt.hv3"));
    EXPECT_FALSE(Exists(folder + "temp_data.pdt"));
}

TEST(CryptJob, UserFileJob)
{
    const std::string folder = FreshFolder();
    const std::int64_t now = 1700000000;
    const struct {
        const char* name;
        std::string password;
        std::int32_t result;
    } cases[] = {
        // With the span 0 the prefix is "30", and "30" alone gives an exponent far below 1,000,000.
        {"weak", "", JOBRES_WEAK_PASSWORD},
        {"too long", std::string(kMaxCryptPasswordBytes + 1, 'p'), JOBRES_WEAK_PASSWORD},
        {"good", "user file password", JOBRES_USERFILE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The job gets its time and its other number from these two functions, so both are the
        // same in every run.
        auto job = std::make_shared<CFileCrypt>([now] { return now; }, [] { return 1234; });
        job->CopyKeys(Keys());
        SetUserFileJob(*job, folder);
        job->m_strPassword = c.password;
        job->m_strHint = "hint";
        // All cases share one folder, so the source is written again for each. The refused cases
        // come before the good one, since a userfile.pdt left by a success would break their check
        // that none exists.
        ASSERT_TRUE(WriteUserFileSource(folder, "taro"));
        auto reporter = std::make_shared<FakeReporter>();
        // No prompts are passed: the password and the hint are already set on the job, so it has
        // to finish without asking.
        EXPECT_EQ(RunOnThread(job, nullptr, reporter), c.result);
        EXPECT_EQ(reporter->results, std::vector<std::int32_t>{c.result});
        EXPECT_EQ(Exists(folder + "userfile.pdt"), c.result == JOBRES_USERFILE);
        EXPECT_FALSE(Exists(folder + "clip_data.ini"));
        EXPECT_FALSE(Exists(folder + "temp_data.pdt"));
        EXPECT_FALSE(Exists(folder + "temp_hexa.pdt"));
    }
    // The user file's trailer opens with the prefix stored in it and the password.
    CCipher cipher;
    TrailerInfo info;
    // Left by the last case of the loop, the one that succeeds.
    const std::string file = readFile(folder + "userfile.pdt");
    ASSERT_EQ(ReadTrailer(cipher, file, Keys()[KEY_P], Keys()[KEY_Q], TrailerKeysOf(Keys()), info),
              TrailerStatus::Ok);
    EXPECT_EQ(info.secondKey, "12");
    EXPECT_EQ(info.hint, "hint");
    // Derives the key pair again from the stored prefix and the password. The check text,
    // deciphered with the resulting d, must be that same d, which is how a password can be tested
    // against the file.
    const auto pair = DeriveKeyPair(cipher, Keys()[KEY_P], Keys()[KEY_Q], info.prefix + "user file password");
    ASSERT_TRUE(pair);
    EXPECT_EQ(ReadCheckText(cipher, file, info, pair->d, Keys()[KEY_N]), pair->d);
}

TEST(CryptJob, FailedKeyDerivationIsAnError)
{
    // A key table the library refuses: no job may report success or write the destination.
    const std::string folder = FreshFolder();
    auto job = std::make_shared<CFileCrypt>();
    job->CopyKeys(Keys());
    // Spoils this job's own value after CopyKeys has filled it in; the shared table from Keys()
    // stays intact for the other tests.
    job->m_szP = "1";
    SetUserFileJob(*job, folder);
    job->m_strPassword = "a password";
    job->m_strHint = "hint";
    ASSERT_TRUE(WriteUserFileSource(folder, "taro"));
    EXPECT_EQ(RunOnThread(job, nullptr, std::make_shared<FakeReporter>()), JOBRES_FILE_ERROR);
    EXPECT_FALSE(Exists(folder + "userfile.pdt"));

    FakePrompts encryptPrompts;
    std::int32_t encrypted = 0;
    // Enciphered with the intact keys, so that in the second half only the decryption can fail.
    const std::string textFolder = Encrypt("some text to encipher", encryptPrompts, encrypted);
    ASSERT_EQ(encrypted, JOBRES_ENCRYPTED);
    auto decrypt = TextJob(textFolder, JOBDIR_DECRYPT);
    decrypt->m_szQ = "1";
    auto prompts = std::make_shared<FakePrompts>();
    // The password is the right one, so the failed derivation must show up as a file error and not
    // as a wrong try.
    prompts->passwords = {encryptPrompts.newPassword};
    EXPECT_EQ(RunOnThread(decrypt, prompts, std::make_shared<FakeReporter>()), JOBRES_FILE_ERROR);
    EXPECT_FALSE(Exists(textFolder + "mail_data.pdt"));
}

TEST(CryptJob, DamagedCipherFileEndsWith800AndNamesTheSource)
{
    const std::string folder = FreshFolder();
    murex::replaceFileAtomically(folder + "mail_data.pdt.hv3", std::string(300, 'x') + "\xFF\x1F");
    const DecryptRun run = Decrypt(folder, {"whatever"});
    EXPECT_EQ(run.result, JOBRES_FILE_ERROR);
    EXPECT_EQ(run.reporter->paths, std::vector<std::string>{folder + "mail_data.pdt.hv3"});
    // The file is refused before any password is asked for.
    EXPECT_EQ(run.prompts->textPrompts, 0);
}

TEST(CryptJob, AHexWorkFileThatCannotBeWrittenEndsWith800AndNamesIt)
{
    for (const int direction : {JOBDIR_ENCRYPT, JOBDIR_DECRYPT}) {
        SCOPED_TRACE(direction);
        FakePrompts prompts;
        std::int32_t result = 0;
        // Both directions need the finished cipher file: decryption as its source, encryption as
        // an existing destination that must not change.
        const std::string folder = Encrypt("a text for the hex work file", prompts, result);
        ASSERT_EQ(result, JOBRES_ENCRYPTED);
        const std::string cipher = readFile(folder + "mail_data.pdt.hv3");
        // The first run removed the plain source, so the encryption needs a new one. Its text
        // differs from the first, so a replaced cipher file would not go unnoticed.
        if (direction == JOBDIR_ENCRYPT)
            murex::replaceFileAtomically(folder + "mail_data.pdt", "plain again");
        // A directory of that name makes opening the work file for writing fail whatever rights
        // the user running the tests has.
        std::filesystem::create_directory(folder + "temp_hexa.pdt");

        auto job = TextJob(folder, direction);
        auto asked = std::make_shared<FakePrompts>();
        asked->passwords = {prompts.newPassword};
        auto reporter = std::make_shared<FakeReporter>();
        EXPECT_EQ(RunOnThread(job, asked, reporter), JOBRES_FILE_ERROR);
        EXPECT_EQ(reporter->paths, std::vector<std::string>{folder + "temp_hexa.pdt"});
        // Nothing was asked and both files stay as they were.
        EXPECT_EQ(asked->textPrompts, 0);
        // The script records a new password here on each prompt that is not cancelled, so an empty
        // list covers encryption as the zero count above covers decryption.
        EXPECT_TRUE(asked->accepted.empty());
        EXPECT_EQ(readFile(folder + "mail_data.pdt.hv3"), cipher);
        if (direction == JOBDIR_ENCRYPT) {
            EXPECT_EQ(readFile(folder + "mail_data.pdt"), "plain again");
        } else {
            EXPECT_FALSE(Exists(folder + "mail_data.pdt"));
        }
        EXPECT_FALSE(Exists(folder + "temp_data.pdt"));
    }
}
