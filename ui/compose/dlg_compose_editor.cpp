// The compose dialog as a text editor: its commands, the text files, quoting and the body's cipher.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTextCursor>
#include <QTimer>

#include <filesystem>

#include "core/cipher_job_codes.h"
#include "core/crypt_request.h"
#include "core/murex_doc.h"
#include "core/crypt_settings.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "platform/prompt.h"
#include "ui/compose/color_edit.h"
#include "ui/compose/compose_commands.h"
#include "ui/compose/dlg_compose.h"

namespace {

// Compared with the size SaveEditText reports, and inclusive: 10240 bytes pass, 10241 are refused.
// The message in OnEncrypt quotes the same number.
constexpr std::size_t kMaxCipherBodyBytes = 10240;
constexpr int kJobWatchMs = 200;

const char kFileFilter[] = "ﾃｷｽﾄﾌｧｲﾙ(*.txt);;全ﾌｧｲﾙ(*.*)";

// Paths are kept as bytes in the file system's encoding; SetFileTitle turns them back with
// decodeName, the counterpart of encodeName.
std::string LocalPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

}  // namespace

// Returns true once a command is the dialog's own, even if its handler declines to act, for
// instance on a read-only body. Other commands get the route's answer, or false without a route.
bool CDlgCompose::OnCommand(int command)
{
    switch (command) {
    case ID_COMPOSE_FILE_NEW:
        OnFileNew();
        return true;
    case ID_COMPOSE_FILE_OPEN:
        OnFileOpen();
        return true;
    case ID_COMPOSE_FILE_SAVE:
        OnFileSave();
        return true;
    case ID_COMPOSE_FILE_SAVE_AS:
        OnFileSaveAs();
        return true;
    case ID_COMPOSE_ABORT:
        OnAbort();
        return true;
    case ID_COMPOSE_EDIT_UNDO:
        m_editBody->undo();
        return true;
    case ID_COMPOSE_EDIT_CUT:
        m_editBody->cut();
        return true;
    case ID_COMPOSE_EDIT_COPY:
        m_editBody->copy();
        return true;
    case ID_COMPOSE_EDIT_PASTE:
        m_editBody->paste();
        return true;
    case ID_COMPOSE_EDIT_CLEAR:
        // A text cursor edits the document directly and is not held back by the widget's read-only
        // state, so the state is tested here.
        if (!m_editBody->isReadOnly()) m_editBody->textCursor().removeSelectedText();
        return true;
    case ID_COMPOSE_EDIT_SELECT_ALL:
        m_editBody->selectAll();
        m_editBody->ensureCursorVisible();
        return true;
    case ID_COMPOSE_PASTE_REPLACE:
        // With everything selected, the paste replaces the whole text instead of inserting at the
        // cursor.
        m_editBody->selectAll();
        m_editBody->ensureCursorVisible();
        m_editBody->paste();
        return true;
    case ID_COMPOSE_SELECT_ALL_COPY:
        m_editBody->selectAll();
        m_editBody->ensureCursorVisible();
        m_editBody->copy();
        return true;
    case ID_COMPOSE_REFRESH:
        OnRefresh();
        return true;
    case ID_COMPOSE_QUOTE_REPLY:
        OnQuoteReply();
        return true;
    case ID_COMPOSE_ENCRYPT:
        OnEncrypt();
        return true;
    case ID_COMPOSE_DECRYPT:
        OnDecrypt();
        return true;
    default:
        return m_services.route && m_services.route(command);
    }
}

// ---- files ----

void CDlgCompose::SetFileTitle()
{
    setWindowTitle(QFile::decodeName(m_strFilePath.c_str()) + QStringLiteral(" - ") + QString::fromUtf8(kEditorTitle));
}

void CDlgCompose::OnFileNew()
{
    // The body is read-only while its cipher job runs, and the job's result is going to replace
    // it.
    if (m_editBody->isReadOnly()) return;
    QTextCursor cursor(m_editBody->document());
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();  // one edit that undo takes back
    m_strFilePath.clear();
    setWindowTitle(QString::fromUtf8(kEditorTitle));
}

bool CDlgCompose::ReadTextFile(const std::string& path, std::string& text)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // Checked ahead of the read so that an oversized file gets its own message. If the size cannot
    // be found out, the read below decides; it carries the same limit.
    if (!ec && size > kMaxOpenFileBytes) {
        Tell("ﾌｧｲﾙが大きすぎるので開けません。（4MBまでです）", 1);
        return false;
    }
    std::string bytes;
    if (!murex::readWholeFile(path, bytes, kMaxOpenFileBytes)) {
        Tell("選択されたﾌｧｲﾙが開けません。", 1);
        return false;
    }
    text.clear();
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        std::size_t end = bytes.find('\n', begin);
        if (end == std::string::npos) end = bytes.size();
        std::string_view line(bytes.data() + begin, end - begin);
        // Drops the CR of a CR LF pair so that each line ends in exactly one CR LF: "a\r\nb" and
        // "a\nb" both become "a\r\nb\r\n".
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        text.append(line);
        text += "\r\n";
        begin = end + 1;
    }
    return true;
}

void CDlgCompose::OnFileOpen()
{
    if (m_editBody->isReadOnly()) return;
    std::string path;
    if (m_services.chooseOpenFile) {
        path = m_services.chooseOpenFile();
    } else {
        const QString chosen = QFileDialog::getOpenFileName(this, QString::fromUtf8("ﾃｷｽﾄﾌｧｲﾙを開く"),
                                                            QStringLiteral("*.txt"), QString::fromUtf8(kFileFilter));
        if (!chosen.isEmpty()) path = LocalPath(chosen);
    }
    if (path.empty()) return;
    m_strFilePath = path;
    std::string text;
    // An empty file reads successfully but does not replace the body.
    if (!ReadTextFile(path, text) || text.empty()) return;
    SetBodyText(text);
    SetFileTitle();
}

void CDlgCompose::WriteBodyTo(const std::string& path)
{
    // Tested before the file is touched, so a body that CP932 cannot hold does not overwrite an
    // existing file.
    if (!m_editBody->Cp932Text()) {
        Tell("ﾒｯｾｰｼﾞ文に使えない文字が含まれています。");
        return;
    }
    std::size_t size = 0;
    // The title is built from m_strFilePath, not from the argument, so callers set that member to
    // the same path first. It changes only when the save succeeded.
    if (m_doc.m_util.SaveEditText(*m_editBody, path, size)) SetFileTitle();
}

void CDlgCompose::OnFileSave()
{
    if (m_strFilePath.empty()) {
        OnFileSaveAs();
        return;
    }
    WriteBodyTo(m_strFilePath);
}

void CDlgCompose::OnFileSaveAs()
{
    std::string path;
    if (m_services.chooseSaveFile) {
        path = m_services.chooseSaveFile();
    } else {
        QFileDialog dialog(this, QString::fromUtf8("名前を付けて保存"), QStringLiteral("*.txt"),
                           QString::fromUtf8(kFileFilter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets one: "memo" is saved as "memo.txt".
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = LocalPath(dialog.selectedFiles().front());
    }
    if (path.empty()) return;
    m_strFilePath = path;
    WriteBodyTo(path);
}

// ---- quoting ----

// Quoting works on the body in memory: it never touches a work file a cipher job may be using.
void CDlgCompose::OnQuoteReply()
{
    if (m_editBody->isReadOnly()) return;
    std::string text;
    for (int i = 0, n = m_editBody->LineCount(); i < n; ++i) {
        const std::string line = m_editBody->Line(i);
        // A body "a\r\n" counts as two lines, "a" and an empty one. Stopping here gives "> a\r\n"
        // without a stray mark below it; empty lines further up are still quoted.
        if (i + 1 == n && line.empty()) break;  // the end of the last line, not a line of its own
        text += "> " + line + "\r\n";
    }
    SetBodyText(text);
}

// ---- the body's cipher ----

bool CDlgCompose::CipherBusy() const
{
    // Asks with false, as the timer does, while OnEncrypt and OnDecrypt, which the user starts,
    // ask with true.
    return m_bCryptPending || m_doc.IsCipherJobRunning(false);
}

// Writes the body to the plain text work file and hands that file to the cipher job. The encrypted
// text arrives later, through OnCipherResult and OnEncryptDone.
void CDlgCompose::OnEncrypt()
{
    if (m_bCryptPending || m_doc.IsCipherJobRunning(true)) return;
    if (!m_editBody->Cp932Text()) {
        Tell("ﾒｯｾｰｼﾞ文に使えない文字が含まれています。");
        return;
    }
    std::size_t size = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = m_doc.m_util.SaveEditText(*m_editBody, m_doc.m_strTextFile, size);
    QApplication::restoreOverrideCursor();
    if (!written) return;
    if (size > kMaxCipherBodyBytes) {
        Tell("ｻｲｽﾞが大きすぎます。ﾌｧｲﾙ暗号を利用して下さい！\n（ｸﾘｯﾌﾟﾎﾞｰﾄﾞ暗号の上限は10,240ﾊﾞｲﾄです）", 1);
        return;
    }
    // Encrypting and decrypting send the same kind of request with a different file; which of them
    // has finished is learnt from the result code. WatchJob has to follow, because it detects
    // whether the request was accepted.
    m_doc.NotifyCipherJob(CCryptRequest{m_doc.m_strTextFile, CRYPT_TARGET_COMPOSE, m_id}, CIPHER_REQUEST_START);
    WatchJob();
}

void CDlgCompose::OnDecrypt()
{
    if (m_bCryptPending || m_doc.IsCipherJobRunning(true)) return;
    const std::string& path = m_doc.m_strTextCipherFile;
    // Emptying the file first shows whether it can be written before the body is examined, and
    // leaves no earlier cipher text in it if the body turns out to hold none.
    if (!murex::replaceFileAtomically(path, {})) {
        Tell("ﾌｧｲﾙ作成ｼｽﾃﾑｴﾗｰ。");
        return;
    }
    const std::string base64 = GetCipherText(*m_editBody, &m_doc.Prompt());
    if (base64.empty()) return;
    if (!murex::replaceFileAtomically(path, m_doc.m_util.Base64Decode(base64))) {
        Tell("ﾌｧｲﾙ作成ｼｽﾃﾑｴﾗｰ。");
        return;
    }
    m_doc.NotifyCipherJob(CCryptRequest{path, CRYPT_TARGET_COMPOSE, m_id}, CIPHER_REQUEST_START);
    WatchJob();
}

// While the body's own job runs, the body is read-only: its result replaces the body and must not
// overwrite edits made meanwhile. A job that ends without a result (cancelled, wrong password)
// gives the body back when the queue is idle again.
void CDlgCompose::WatchJob()
{
    if (!m_doc.IsCipherJobRunning(false)) return;  // refused: nothing runs for this body
    // From here on OnCipherResult accepts a result; without this flag it ignores whatever arrives.
    m_bCryptPending = true;
    m_editBody->setReadOnly(true);
    // One timer serves all jobs: it is created at the first one, owned by the dialog and restarted
    // afterwards.
    if (!m_jobWatch) {
        m_jobWatch = new QTimer(this);
        connect(m_jobWatch, &QTimer::timeout, this, [this] {
            if (!m_doc.IsCipherJobRunning(false)) EndJob();
        });
    }
    m_jobWatch->start(kJobWatchMs);
}

// Reached from the timer or from OnCipherResult, whichever comes first, and undoes all that
// WatchJob set.
void CDlgCompose::EndJob()
{
    m_bCryptPending = false;
    m_editBody->setReadOnly(false);
    if (m_jobWatch) m_jobWatch->stop();
}

void CDlgCompose::OnCipherResult(std::int32_t result, const std::string&)
{
    // A result that comes when no job of this body is pending must not change the text.
    if (!m_bCryptPending) return;
    // The read-only state is lifted before the handlers below work on the body. Any other result
    // code just gives the body back unchanged.
    EndJob();
    if (result == JOBRES_ENCRYPTED)
        OnEncryptDone();
    else if (result == JOBRES_DECRYPTED)
        OnDecryptDone();
}

void CDlgCompose::OnEncryptDone()
{
    std::string text;
    // The job's output is read from the cipher file; the block's line width is the current user's
    // setting.
    EncryptToMarkedBlock(*m_editBody, m_doc.m_strTextCipherFile, BlockWidthSetting(m_doc.Profile(), m_doc.m_strUser),
                         text, m_doc.m_util, &m_doc.Prompt());
}

void CDlgCompose::OnDecryptDone()
{
    // The files trade places compared with encrypting: the plain text file now holds the output.
    // m_strTempFile is the file LoadQuotedText reads as well, which is why that method waits for
    // the job to end.
    DecryptMarkedBlock(*m_editBody, m_doc.m_strTextFile, m_doc.m_strTempFile, m_doc.m_util, &m_doc.Prompt());
}
