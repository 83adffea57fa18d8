/*
 * Turns the window's text into work files for the reply quote and the cipher worker, and puts
 * finished cipher results into the message and its box. OnEncrypt and OnDecrypt write a file and
 * queue a request carrying m_id; the message itself changes only when OnCipherResult is called
 * later with the job's result. That step reads the shared files, updates m_msg and calls
 * SaveIntoBox. SetWindowId and SetMessage have to come first, because the request and the save
 * depend on them.
 */
#include "ui/message/msg_view_logic.h"

#include "core/cipher_job_codes.h"
#include "core/crypt_request.h"
#include "core/murex_doc.h"
#include "core/crypt_settings.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "platform/prompt.h"
#include "ui/views/text_view_logic.h"

namespace {

// The text view shows this message: same time (value and status), subject, recipient and sender.
bool SameShown(const CMsg& a, const CMsg& b)
{
    // The body is left out on purpose: by the time this is asked, m_msg already holds the new body
    // and the shown message still the old one.
    return a.m_time == b.m_time && a.m_strSubject == b.m_strSubject && a.m_strTo == b.m_strTo &&
           a.m_strFrom == b.m_strFrom;
}

// The lines of the window's text as a text of CR LF separated lines.
std::string TextOf(const LineSource& lines)
{
    std::string text;
    // The separator goes before every line but the first, so three lines get two CR LF and none
    // trails.
    for (int i = 0, n = lines.LineCount(); i < n; ++i) {
        if (i) text += "\r\n";
        text += lines.Line(i);
    }
    return text;
}

}  // namespace

MsgViewLogic::MsgViewLogic(CMurexDoc& doc, MarkedTextWindow& text) : m_doc(doc), m_text(text) {}

void MsgViewLogic::SetMessage(const CMsg& msg, int box)
{
    m_msg = msg;
    m_nBox = box;
    m_text.SetWindowText(m_msg.m_strBody);
}

bool MsgViewLogic::OnReply()
{
    // The quote file is also a work file of the running job.
    if (m_doc.IsCipherJobRunning(true)) return false;
    std::size_t size = 0;
    if (!m_doc.m_util.SaveEditText(m_text, m_doc.m_strTempFile, size)) return false;
    CMsgRow row;
    row.m_strName = m_msg.m_strFrom;
    row.m_strPeerHost = m_msg.m_strFromHost;
    row.m_strSubject = m_msg.m_strSubject;
    m_doc.RequestComposeFromRow(row, 0);
    return true;
}

void MsgViewLogic::OnNewMessage()
{
    m_doc.RequestCompose(0, {});
}

bool MsgViewLogic::OnEncrypt()
{
    if (m_doc.IsCipherJobRunning(true)) return false;
    std::size_t size = 0;
    if (!m_doc.m_util.SaveEditText(m_text, m_doc.m_strTextFile, size)) return false;
    // The size is known only once the file is written, so a text that is too long is refused after
    // it has replaced the file's content.
    if (size > kMaxCipherTextBytes) {
        m_doc.Prompt().tell(murex::cp932("ｻｲｽﾞが大きすぎます（暗号の上限は10,240ﾊﾞｲﾄです）"),
                            murex::PromptIcon::Information);
        return false;
    }
    m_doc.NotifyCipherJob(CCryptRequest{m_doc.m_strTextFile, CRYPT_TARGET_MSG_WINDOW, m_id},
                          CIPHER_REQUEST_START);
    return true;
}

bool MsgViewLogic::OnDecrypt()
{
    if (m_doc.IsCipherJobRunning(true)) return false;
    const std::string& path = m_doc.m_strTextCipherFile;
    // Emptied before the text is searched, so a window without cipher text cannot leave an earlier
    // job's data in the file.
    if (!murex::replaceFileAtomically(path, {})) return false;
    const std::string base64 = GetCipherText(m_text, &m_doc.Prompt());
    if (base64.empty()) return false;
    if (!murex::replaceFileAtomically(path, m_doc.m_util.Base64Decode(base64))) {
        m_doc.Prompt().tell(murex::cp932("ﾌｧｲﾙ作成ｼｽﾃﾑｴﾗｰ。"), murex::PromptIcon::Error);
        return false;
    }
    m_doc.NotifyCipherJob(CCryptRequest{path, CRYPT_TARGET_MSG_WINDOW, m_id}, CIPHER_REQUEST_START);
    return true;
}

void MsgViewLogic::OnCipherResult(int result)
{
    if (result == JOBRES_ENCRYPTED) {
        std::string block;
        EncryptToMarkedBlock(m_text, m_doc.m_strTextCipherFile, BlockWidthSetting(m_doc.Profile(), m_doc.m_strUser),
                             block, m_doc.m_util, &m_doc.Prompt());
        if (block.empty()) return;  // the cipher file could not be read: the body stays as it was
        m_msg.m_strBody = block;
    } else if (result == JOBRES_DECRYPTED) {
        const std::string before = TextOf(m_text);
        DecryptMarkedBlock(m_text, m_doc.m_strTextFile, m_doc.m_strTempFile, m_doc.m_util, &m_doc.Prompt());
        const std::string after = TextOf(m_text);
        if (after == before) return;  // nothing was replaced: nothing to save
        m_msg.m_strBody = after;
    } else {
        return;
    }
    SaveIntoBox();
}

void MsgViewLogic::SaveIntoBox()
{
    CMsgItemList* list = m_doc.GetBox(m_nBox);
    if (!list) return;  // not filed in any box: shown only here
    if (m_doc.UpdateBody(*list, m_msg, m_msg)) m_doc.SaveBox(*list, m_doc.BoxFilePath(m_nBox));
    // If the user went from box 0 to box 1 while the job ran, the message is still saved into box
    // 0, but the text view is left alone.
    if (m_doc.m_nCurBox != m_nBox || !SameShown(m_doc.m_msgShown, m_msg)) return;
    m_doc.m_msgShown.m_strBody = m_msg.m_strBody;
    m_doc.NotifyTextView(m_msg.m_strBody, 0);
}
