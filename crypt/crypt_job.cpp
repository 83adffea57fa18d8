/*
 * Runs one encryption or decryption from start to finish and reports its end. A JobRun reads the
 * source whole, settles the key, transforms the data in memory and replaces the destination; the
 * job record carries paths, keys, cancel flag and result between the steps. Encryption compresses
 * before it asks for a password, while decryption reads the trailer first, because the prompt
 * needs its hint and the user key its prefix. The free functions at the end start the worker
 * thread, classify files and prepare a user-file job.
 */
#include "crypt/crypt_job.h"

#include "core/password_rules.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>

#include "crypt/cipher_body.h"
#include "crypt/compress_file.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"

namespace {

std::string weakPasswordText()
{
    return murex::cp932("この文字列は解析される心配があります。別のﾊﾟｽﾜｰﾄﾞにして下さい。");
}

// One job from its start to its single Done report.
class JobRun {
public:
    JobRun(CFileCrypt& job, const CryptServices& services) : job_(job), services_(services) {}

    std::int32_t run()
    {
        // Any direction other than JOBDIR_DECRYPT encrypts. The cleanup runs before the result is
        // stored and reported, so Done is sent only after the shredding. A user-file job passes
        // true even when it failed, and so gives up its source either way.
        const std::int32_t result = job_.m_nDirection == JOBDIR_DECRYPT ? decrypt() : encrypt();
        cleanUp(result == JOBRES_ENCRYPTED || job_.m_nMode == JOBMODE_USERFILE);
        if (result == JOBRES_ENCRYPTED || result == JOBRES_DECRYPTED || result == JOBRES_USERFILE)
            job_.m_timeRef = job_.m_clock();
        job_.m_nResult = result;
        if (services_.reporter)
            services_.reporter->Done(result, result == JOBRES_FILE_ERROR ? failedPath_ : "");
        return result;
    }

private:
    std::int32_t fail(const std::string& path)
    {
        failedPath_ = path;
        return JOBRES_FILE_ERROR;
    }

    // The compressed source written to the first work file and, as hex text, to the second.
    bool compressSource(std::string& compressed, std::int32_t& result)
    {
        std::string plain;
        // The comma stores the failure in result and then yields false. An empty source ends as a
        // file error too, since CompressBytes refuses it.
        if (!murex::readWholeFile(job_.m_strSource, plain, kMaxCryptPlainBytes))
            return result = fail(job_.m_strSource), false;
        auto packed = CompressBytes(plain);
        if (!packed || !murex::replaceFileAtomically(job_.m_strWork1, *packed, nullptr, 0600))
            return result = fail(job_.m_strSource), false;
        if (!util_.BytesToHexFile(*packed, job_.m_strWork2)) return result = fail(job_.m_strWork2), false;
        compressed = std::move(*packed);
        return true;
    }

    // The callback captures this, so it must not be used after the JobRun is gone. It returns true
    // once m_nCancel is 1, which is how a cancel set on another thread reaches the block pass.
    BlockPassProgress progress()
    {
        return [this](int percent) {
            job_.m_nPercent = percent;
            if (services_.reporter) services_.reporter->Progress(percent);
            return job_.m_nCancel.load() == 1;
        };
    }

    std::int32_t encrypt()
    {
        std::int32_t result = JOBRES_NONE;
        std::string compressed;
        if (!compressSource(compressed, result)) return result;
        std::string prefix;
        // A user-file job makes its key without asking, so it can run with no prompts service;
        // other modes end as cancelled without one.
        if (job_.m_nMode == JOBMODE_USERFILE) {
            switch (job_.MakeSessionKeyChecked(prefix)) {
            case CFileCrypt::KeyOutcome::Weak:
                return JOBRES_WEAK_PASSWORD;
            case CFileCrypt::KeyOutcome::Failed:
                return fail(job_.m_strSource);
            case CFileCrypt::KeyOutcome::Ok:
                break;
            }
        } else if (!services_.prompts || !AskEncryptPassword(job_, *services_.prompts, prefix)) {
            return JOBRES_PROMPT_CANCELLED;
        }
        job_.m_timeNow = job_.m_clock();
        std::string prefixE;
        // The trailer holds the prefix but not this exponent: ReadTrailer derives the pair again
        // from the prefix with p and q.
        if (util_.m_cipher.Char2E(job_.m_szP, job_.m_szQ, prefix, prefixE) != 0 || prefixE.empty())
            return fail(job_.m_strSource);
        const TrailerKeys keys{job_.m_szN, job_.m_szTrailerE, job_.m_szTrailerD};
        // The check text is the user d itself, enciphered under the user e. A try with the right
        // password derives the same d and deciphers the text to it, which is what askPassword
        // compares.
        const TrailerFields fields{job_.m_szUserD, job_.m_strHint, prefix, job_.m_strSecondKey};
        std::string file;
        switch (EncipherBytes(util_, compressed, fields, job_.m_szUserE, prefixE, keys, progress(), file)) {
        case BlockPassResult::Cancelled:
            return JOBRES_CANCELLED;
        case BlockPassResult::Failed:
            return fail(job_.m_strDest);
        case BlockPassResult::Done:
            break;
        }
        // The source goes once the job ends, so the new file must be known to hold it: a file that would
        // not decrypt back to the source as it stands now is not written, and the source stays.
        const auto back =
            DecryptedBytes(util_.m_cipher, file, job_.m_szP, job_.m_szQ, keys, job_.m_szUserE, job_.m_szUserD);
        if (!back || !murex::fileHolds(job_.m_strSource, *back)) return fail(job_.m_strSource);
        if (!murex::replaceFileAtomically(job_.m_strDest, file, nullptr, 0600)) return fail(job_.m_strDest);
        return job_.m_nMode == JOBMODE_USERFILE ? JOBRES_USERFILE : JOBRES_ENCRYPTED;
    }

    std::int32_t decrypt()
    {
        std::string file;
        if (!murex::readWholeFile(job_.m_strSource, file, kMaxCipherFileBytes)) return fail(job_.m_strSource);
        TrailerInfo info;
        const TrailerKeys keys{job_.m_szN, job_.m_szTrailerE, job_.m_szTrailerD};
        if (ReadTrailer(util_.m_cipher, file, job_.m_szP, job_.m_szQ, keys, info) != TrailerStatus::Ok)
            return fail(job_.m_strSource);
        job_.m_strHint = info.hint;
        if (!util_.BytesToHexFile(file, job_.m_strWork2)) return fail(job_.m_strWork2);
        if (const std::int32_t answer = askPassword(file, info); answer != JOBRES_NONE) return answer;

        // Drops the last four characters, whatever they are: a 12-character path keeps its first
        // 8. A path of four or fewer stays unchanged and is refused below, since the plain data
        // would otherwise replace the cipher file itself.
        const std::string dest = job_.m_strSource.size() > 4
                                     ? job_.m_strSource.substr(0, job_.m_strSource.size() - 4)
                                     : job_.m_strSource;
        if (dest == job_.m_strSource) return fail(job_.m_strSource);
        job_.m_strDest = dest;
        job_.m_timeNow = job_.m_clock();
        std::string compressed;
        switch (DecipherBodyBytes(util_.m_cipher, file, info, job_.m_szUserE, job_.m_szN, progress(),
                                  compressed)) {
        case BlockPassResult::Cancelled:
            return JOBRES_CANCELLED;
        case BlockPassResult::Failed:
            return fail(job_.m_strSource);
        case BlockPassResult::Done:
            break;
        }
        if (!murex::replaceFileAtomically(job_.m_strWork1, compressed, nullptr, 0600))
            return fail(job_.m_strWork1);
        const auto plain = DecompressBytes(compressed);
        // The plain file must be in place before the unlink that follows; a failed decompression
        // or write returns first and leaves the cipher file.
        if (!plain || !murex::replaceFileAtomically(job_.m_strDest, *plain, nullptr, 0600))
            return fail(job_.m_strWork1);
        ::unlink(job_.m_strSource.c_str());
        return JOBRES_DECRYPTED;
    }

    // The password tries: JOBRES_NONE when the password is right (the user pair is then set).
    std::int32_t askPassword(const std::string& file, const TrailerInfo& info)
    {
        if (!services_.prompts) return JOBRES_GAVE_UP;
        CryptPrompts& prompts = *services_.prompts;
        // Only the returns inside leave this loop. An overlong password is sent back without
        // counting as a try. Of the five tries, a second wrong one shows 3 left, and the fifth
        // ends the job without the give-up question.
        for (int tries = 0;;) {
            const PasswordAnswer answer = prompts.AskTextPassword(info.hint, job_.m_strSecondKey);
            if (!answer.ok) return JOBRES_GAVE_UP;
            if (!PasswordFits(answer.password)) {
                prompts.Ask({PasswordTooLongMessage(), murex::kAppCaption, murex::PromptIcon::Information});
                continue;
            }
            if (!job_.DeriveUserKey(info.prefix, answer.password)) return fail(job_.m_strSource);
            ++tries;
            const std::string secondKey =
                IsSecondKeyText(answer.secondKey) ? answer.secondKey : job_.m_strSecondKey;
            const auto check = ReadCheckText(util_.m_cipher, file, info, job_.m_szUserD, job_.m_szN);
            // The second key matters only when the trailer names one. A wrong one gets the same
            // message as a wrong password and uses up a try.
            if (check && *check == job_.m_szUserD &&
                (info.secondKey == NoSecondKeyText() || info.secondKey == secondKey))
                return JOBRES_NONE;
            if (tries >= kPasswordTries) return JOBRES_WRONG_PASSWORD;
            const murex::Prompt giveUp{murex::cp932("解除ﾊﾟｽﾜｰﾄﾞが違います。あきらめますか？"),
                                       murex::kAppCaption, murex::PromptIcon::Question,
                                       murex::PromptButtons::YesNo};
            if (prompts.Ask(giveUp) == murex::PromptAnswer::Yes) return JOBRES_GAVE_UP;
            prompts.Ask({murex::cp932("残りﾁｬﾝｽ　") + std::to_string(kPasswordTries - tries) +
                             murex::cp932(" 回です。"),
                         murex::kAppCaption, murex::PromptIcon::Information});
        }
    }

    void shredIfPresent(const std::string& path) const
    {
        if (!path.empty() && !util_.IsFileMissing(path)) util_.ShredFile(path);
    }

    // The job's plain work files never outlive it, nor does the user file's source. A text's source is
    // plain too: once it is enciphered it goes as well, but a cancelled or failed job leaves it as it
    // was, so nothing is lost and the asking window can try again.
    void cleanUp(bool sourceDone)
    {
        shredIfPresent(job_.m_strWork1);
        shredIfPresent(job_.m_strWork2);
        // When decrypting, the source is the cipher file, which decrypt() removes itself on
        // success, so it is left alone here.
        if (job_.m_nDirection == JOBDIR_ENCRYPT && sourceDone) shredIfPresent(job_.m_strSource);
    }

    CFileCrypt& job_;
    const CryptServices& services_;
    CUtility util_;  // the worker's own toolbox: seeds this thread's generator
    std::string failedPath_;
};

// Linux keeps the nice value per thread, so passing the thread id changes this worker alone. A
// setting of 0 gives -5, 2 gives 19 and any other value 0.
void setThreadPriority(int cpu)
{
    const int nice = cpu == 0 ? -5 : cpu == 2 ? 19 : 0;
    // Raising the priority needs a privilege the program usually lacks; the job then runs at normal.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), nice);
}

}  // namespace

// The key is settled inside the callback, so when the prompt returns the record already holds the
// accepted candidate's user pair, and settled its prefix.
bool AskEncryptPassword(CFileCrypt& job, CryptPrompts& prompts, std::string& prefix)
{
    std::string settled;
    // Runs while the worker waits, so the record's toolbox has one user at a time.
    const auto accept = [&job, &settled](const PasswordAnswer& candidate) -> std::string {
        if (!PasswordFits(candidate.password)) return PasswordTooLongMessage();
        if (!job.SettleEncryptKey(candidate.password, settled)) return weakPasswordText();
        return {};
    };
    const PasswordAnswer answer = prompts.AskNewPassword(job.m_strSecondKey, accept);
    // An ok answer that never went through accept leaves settled empty and is refused, since there
    // would be no prefix to encrypt with.
    if (!answer.ok || settled.empty()) return false;
    job.m_strHint = answer.hint;
    if (IsSecondKeyText(answer.secondKey)) job.m_strSecondKey = answer.secondKey;
    prefix = settled;
    return true;
}

// The JobRun is built here, on the thread that does the work, because its toolbox seeds that
// thread's generator.
std::int32_t RunCryptJob(CFileCrypt& job, const CryptServices& services)
{
    return JobRun(job, services).run();
}

unsigned CryptThreadProc(std::shared_ptr<CFileCrypt> job, CryptServices services)
{
    const std::int32_t result = RunCryptJob(*job, services);
    return result == JOBRES_ENCRYPTED || result == JOBRES_DECRYPTED || result == JOBRES_USERFILE ? 1u : 0u;
}

std::thread StartCryptThread(std::shared_ptr<CFileCrypt> job, CryptServices services, int cpu)
{
    // The priority is set inside the new thread because the call acts on the current one. The
    // lambda is mutable so that its captures can be moved on into CryptThreadProc. The caller must
    // join or detach the returned thread before destroying it, or the program terminates.
    return std::thread([job = std::move(job), services = std::move(services), cpu]() mutable {
        setThreadPriority(cpu);
        CryptThreadProc(std::move(job), std::move(services));
    });
}

bool IsCryptFile(CCipher& cipher, const std::string& path, std::string_view key, std::string_view n)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    // The 34 bytes are two 16-byte number fields and the 2-byte marker, so the tail is enough for
    // IsCryptBytes however large the file is. A failed tellg gives -1 and ends here too.
    if (size < 34) return false;
    std::string tail(34, '\0');
    in.seekg(size - 34);
    if (!in.read(tail.data(), 34)) return false;
    return IsCryptBytes(cipher, tail, key, n);
}

void SetUserFileJob(CFileCrypt& job, const std::string& folder)
{
    job.m_nMode = JOBMODE_USERFILE;
    job.m_nDirection = JOBDIR_ENCRYPT;
    job.m_strSecondKey = NoSecondKeyText();
    // This name must match the one WriteUserFileSource writes. The folder is joined as it stands,
    // so "/a" would give "/aclip_data.ini".
    job.m_strSource = folder + "clip_data.ini";
    job.m_strWork1 = folder + "temp_data.pdt";
    job.m_strWork2 = folder + "temp_hexa.pdt";
    job.m_strDest = folder + "userfile.pdt";
}

bool WriteUserFileSource(const std::string& folder, const std::string& userName)
{
    // The CR LF keeps the source from being empty when the user name is, as CompressBytes would
    // refuse an empty one.
    return murex::replaceFileAtomically(folder + "clip_data.ini", userName + "\r\n", nullptr, 0600);
}
