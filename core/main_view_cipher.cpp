// The main view's cipher job queue: checks a work file, classifies it, runs one job at a time with
// its progress dialog and hands the result back to the window that asked.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/crypt_settings.h"
#include "core/main_view.h"
#include "core/main_view_shell.h"
#include "core/murex_doc.h"
#include "core/sound.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/prompt.h"

namespace {

// Highest percentage at which the progress dialog still offers cancel. The limit is inclusive: at
// 80 cancel is enabled, at 81 it is disabled.
constexpr int kMaxCancelPercent = 80;

// Why a work file is refused, in the order the checks are made; None when it may be queued.
enum class FileRefusal { None, Unreadable, ReadOnly, NotRegular, Hidden, Empty };

// The first failing check decides the answer, so a directory without the owner's write bit is
// reported as ReadOnly, not NotRegular.
FileRefusal CheckWorkFile(const std::string& path)
{
    // O_NOFOLLOW makes a symbolic link as the last path component fail with ELOOP, which is
    // reported as NotRegular. O_NONBLOCK keeps the open from hanging on a FIFO that has no writer.
    // The checks below then use fstat on this descriptor, so they describe the file that was
    // opened even if the path is replaced meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return errno == ELOOP ? FileRefusal::NotRegular : FileRefusal::Unreadable;
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!stated) return FileRefusal::Unreadable;
    // The owner's write bit is the file's read-only mark (whoever the process runs as).
    if ((st.st_mode & S_IWUSR) == 0) return FileRefusal::ReadOnly;
    if (!S_ISREG(st.st_mode)) return FileRefusal::NotRegular;
    // Either separator ends the directory part: "/tmp/.a.txt" gives ".a.txt" and is refused as
    // Hidden. A path without a separator is taken whole as the name.
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!name.empty() && name[0] == '.') return FileRefusal::Hidden;
    if (st.st_size == 0) return FileRefusal::Empty;
    return FileRefusal::None;
}

murex::Prompt RefusalPrompt(FileRefusal refusal)
{
    using murex::PromptIcon;
    switch (refusal) {
    case FileRefusal::Unreadable:
        return {murex::cp932("ﾌｧｲﾙの読み込みｴﾗｰ"), murex::kAppCaption, PromptIcon::Information};
    case FileRefusal::ReadOnly:
        return {murex::cp932("読みとり専用ﾌｧｲﾙですので処理されません。"), murex::kAppCaption,
                PromptIcon::Warning};
    case FileRefusal::NotRegular:
        return {murex::cp932("ｼｽﾃﾑﾌｧｲﾙですので処理されません。"), murex::kAppCaption, PromptIcon::None};
    case FileRefusal::Hidden:
        return {murex::cp932("隠しﾌｧｲﾙですので処理されません。"), murex::kAppCaption, PromptIcon::None};
    case FileRefusal::Empty:
    case FileRefusal::None:
    default:
        return {murex::cp932("ﾌｧｲﾙが空なので登録されません。"), murex::kAppCaption, PromptIcon::None};
    }
}

}  // namespace

bool MainView::IsCipherJobRunning(bool tellUser) const
{
    // Either condition counts as running. The flag covers the time from just before the worker's
    // start until OnCipherJobDone clears it; the runner is asked as well, for a worker still
    // active outside that span.
    const bool running = m_bCipherJob || (m_services.cipher && m_services.cipher->IsRunning());
    if (running && tellUser)
        m_doc.Prompt().tell(murex::cp932("暗号化・復号の処理中です。終わってからもう一度実行して下さい。"));
    return running;
}

int MainView::OnQueueCipherFile(const CCryptRequest& request, int code)
{
    // A request that cannot be run is dropped without a message, since IsCipherJobRunning is
    // called here without tellUser. The return value is 0 in every case, so it does not tell the
    // caller whether a job began.
    if (code != CIPHER_REQUEST_START || !m_services.cipher || !m_services.cipherWindows ||
        IsCipherJobRunning())
        return 0;
    if (QueueCipherFile(request.m_strPath))
        StartNextCipherJob(m_doc.m_listCipherFiles, JOBMODE_TEXT, request);
    return 0;
}

bool MainView::QueueCipherFile(const std::string& path)
{
    const FileRefusal refusal = CheckWorkFile(path);
    if (refusal != FileRefusal::None) {
        if (SoundService* sound = m_doc.Sound()) sound->Play(SystemSound::Stop);
        m_doc.Prompt().ask(RefusalPrompt(refusal));
        return false;
    }
    // The file's content test decides the kind, and the kind later decides the job's direction.
    // Without a runner the file counts as plain.
    const bool cipher = m_services.cipher && m_services.cipher->IsCryptFile(
                                                 path, m_doc.m_szKeys[KEY_BUILTIN_E], m_doc.m_szKeys[KEY_N]);
    m_doc.AddCipherFile(m_doc.m_listCipherFiles, path, cipher ? CipherKindCipher() : CipherKindPlain());
    return true;
}

void MainView::StartNextCipherJob(std::deque<CCipherFileItem>& queue, int mode, const CCryptRequest& request)
{
    if (queue.empty() || !m_services.cipher || !m_services.cipherWindows) return;  // nothing can run it
    // Copied, not referenced, because pop_front destroys the queue's element while the item is
    // still needed below.
    const CCipherFileItem item = queue.front();
    queue.pop_front();

    const murex::Profile& profile = m_doc.Profile();
    CipherJobSetup setup;
    setup.mode = mode;
    // A file queued as cipher gets direction 1, any other kind 0.
    setup.direction = item.m_strKind == CipherKindCipher() ? 1 : 0;
    setup.secondKey = SecondKeySetting(profile, m_doc.m_strUser);
    setup.keys = m_doc.m_szKeys;
    setup.source = item.m_strPath;
    setup.dest = item.m_strTarget;
    setup.work1 = m_doc.m_strTempFile;
    setup.work2 = m_doc.m_strHexFile;
    setup.cpu = CryptCpuSetting(profile);

    m_shell.SetWaitCursor(true);
    CipherJobRunner* runner = m_services.cipher;
    m_pProgressDlg = m_services.cipherWindows->CreateProgress([runner] { runner->Cancel(); });
    m_pProgressDlg->EnableCancel(true);
    m_pProgressDlg->SetStatus(murex::cp932("解析中です..."));
    m_cipherRequest = request;
    // Request and flag must be set before Start: OnCipherProgress and OnCipherJobDone both return
    // at once while the flag is false, so the failure path below would otherwise leave the dialog
    // and the wait cursor in place.
    m_bCipherJob = true;

    CipherJobCallbacks callbacks;
    callbacks.progress = [this](std::int32_t percent) { OnCipherProgress(percent); };
    callbacks.done = [this](std::int32_t result, const std::string& failedPath, const std::string& dest) {
        OnCipherJobDone(result, failedPath, dest);
    };
    if (!runner->Start(setup, std::move(callbacks))) {
        // No worker: end as a job that could not touch its files.
        OnCipherJobDone(JOBRES_FILE_ERROR, item.m_strPath, {});
    }
}

int MainView::OnCipherProgress(int percent)
{
    // Progress that arrives after the job's end was handled is ignored, as the dialog no longer
    // exists.
    if (!m_bCipherJob || !m_pProgressDlg) return 0;
    m_pProgressDlg->EnableCancel(percent <= kMaxCancelPercent);
    m_pProgressDlg->ShowProgress(percent);
    return 0;
}

int MainView::OnCipherJobDone(std::int32_t result, const std::string& failedPath, const std::string& dest)
{
    // Makes the end take effect once per job; a repeated call neither delivers again nor touches
    // the cursor.
    if (!m_bCipherJob) return 0;
    // The dialog and the flag go before any message or delivery, so neither is still in place
    // while the user reads a prompt or the target window handles the result.
    m_pProgressDlg.reset();
    m_bCipherJob = false;

    if (result == JOBRES_ENCRYPTED || result == JOBRES_DECRYPTED) {
        // The target comes from the request stored at the start, which is why a second job must
        // not start before this point.
        const std::int32_t kind = m_cipherRequest.m_nTargetKind;
        if (kind == CRYPT_TARGET_TEXT_VIEW) {
            const bool encrypted = result == JOBRES_ENCRYPTED;
            m_doc.NotifyTextView(murex::cp932(encrypted ? "暗号" : "復号"), encrypted ? 2 : 3);
            UpdateMessageWindows(m_doc.m_msgShown);
        } else if (!m_services.cipherWindows->DeliverCipherResult(kind, m_cipherRequest.m_hWndTarget, result,
                                                                  dest)) {
            // Nobody will read the result, so it does not stay behind (a decryption's is plain text).
            if (!dest.empty() && !m_doc.m_util.IsFileMissing(dest)) m_doc.m_util.ShredFile(dest);
        }
    } else if (result == JOBRES_FILE_ERROR) {
        m_doc.Prompt().tell(
            murex::cp932("ﾌｧｲﾙｴﾗｰです。ﾃﾞｰﾀが壊れています。下記ﾌｧｲﾙがﾊｰﾄﾞﾃﾞｨｽｸにあるか確認してください。\n") +
            failedPath);
    } else if (result == JOBRES_WRONG_PASSWORD) {
        m_doc.Prompt().tell(murex::cp932("ﾊﾟｽﾜｰﾄﾞが違います...。"));
    }
    // Reached for every result, including those that show no message, to undo the wait cursor set
    // by StartNextCipherJob.
    m_shell.SetWaitCursor(false);
    if (SoundService* sound = m_doc.Sound()) sound->Play(SystemSound::Stop);
    return 0;
}
