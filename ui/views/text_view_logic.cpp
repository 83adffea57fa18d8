/*
 * Turns the shown message into an input file for the cipher job and puts the result back into the
 * message that asked for it. A request remembers the shown message as pending and queues the job;
 * the notice of its end takes that target, builds the new body from the result file and hands it
 * to Apply, which updates the box and, where the message is still shown, the window. The target is
 * a box number and a copied key, not a pointer, so the box may change while the job runs.
 */
#include "ui/views/text_view_logic.h"

#include "core/crypt_request.h"
#include "core/murex_doc.h"
#include "core/crypt_settings.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "platform/prompt.h"

namespace {

// The body is left out, because the cipher work changes it and the message must still be found
// afterwards. Times are compared as formatted text, so a difference the format does not show does
// not count.
bool SameKey(const MsgFields& a, const MsgFields& b)
{
    return a.m_strFrom == b.m_strFrom && a.m_strTo == b.m_strTo && a.m_strSubject == b.m_strSubject &&
           murex::formatTimeText(a.m_time) == murex::formatTimeText(b.m_time);
}

// The block reader sees at most kMaxBlockLineBytes of each line.
class CutLines : public LineSource {
public:
    // Keeps only a reference, so the wrapped source must outlive this object; it is meant to be
    // built for the length of one call.
    explicit CutLines(const LineSource& lines) : lines_(lines) {}
    int LineCount() const override { return lines_.LineCount(); }
    std::string Line(int index) const override { return murex::cp932Cut(lines_.Line(index), kMaxBlockLineBytes); }

private:
    const LineSource& lines_;
};

}  // namespace

int TextBuffer::LineCount() const
{
    // There is one line more than there are line feeds: an empty text has one line, and "a"
    // followed by CR LF has two, the second empty.
    int count = 1;
    for (std::size_t at = text_.find('\n'); at != std::string::npos; at = text_.find('\n', at + 1))
        ++count;
    return count;
}

std::string TextBuffer::Line(int index) const
{
    std::size_t begin = 0;
    for (int i = 0; i < index; ++i) {
        begin = text_.find('\n', begin);
        // An index past the last line gives an empty string.
        if (begin == std::string::npos) return {};
        ++begin;
    }
    const std::size_t end = text_.find('\n', begin);
    std::string line = text_.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

TextViewLogic::TextViewLogic(CMurexDoc& doc, TextViewWindow& window, WindowId id)
    : m_doc(doc), m_window(window), m_id(id)
{
}

void TextViewLogic::OnTextView(const std::string& text, int code)
{
    switch (code) {
    case TEXTVIEW_SHOW:
        Show(text);
        break;
    // Codes 2 and 3 report a finished job and use up m_pending; codes 10 and 11 start one and set
    // it.
    case TEXTVIEW_ENCRYPTED:
        EncryptShownText();
        break;
    case TEXTVIEW_DECRYPTED:
        DecryptShownText();
        break;
    case TEXTVIEW_ENCRYPT:
        EncipherShownText();
        break;
    case TEXTVIEW_DECRYPT:
        DecipherShownText();
        break;
    default:
        break;
    }
}

void TextViewLogic::Show(const std::string& text)
{
    // The list shows a message by making it the document's shown message, then sending its body.
    m_showsMessage = !text.empty() && text == m_doc.m_msgShown.m_strBody;
    // A copy, so the target stays the same when the document moves on to another box or message.
    m_shown = {m_showsMessage, m_doc.m_nCurBox, m_doc.m_msgShown};
    m_window.SetWindowText(text);
}

void TextViewLogic::OnSaveShownText(const CMsgRow& row, int code)
{
    if (code != 0 && code != 1 && code != 3) return;
    // The quote file is also the running job's work file.
    if (m_doc.IsCipherJobRunning(true)) return;
    std::size_t size = 0;
    if (!m_doc.m_util.SaveEditText(m_window, m_doc.m_strTempFile, size)) return;
    if (code != 1) m_doc.RequestComposeFromRow(row, code);
}

void TextViewLogic::Request(const std::string& path)
{
    // Remembered before the request goes out, so that a job which ends within the call already
    // finds its target.
    m_pending = m_shown;
    m_doc.NotifyCipherJob(CCryptRequest{path, CRYPT_TARGET_TEXT_VIEW, m_id}, CIPHER_REQUEST_START);
}

void TextViewLogic::EncipherShownText()
{
    // There is room for one pending target only, so nothing new is started while a job runs.
    if (!m_showsMessage || m_doc.IsCipherJobRunning(true)) return;
    std::size_t size = 0;
    if (!m_doc.m_util.SaveEditText(m_window, m_doc.m_strTextFile, size)) return;
    // The limit itself passes: 10240 bytes are queued, 10241 are refused with a message and no job
    // starts.
    if (size > kMaxCipherTextBytes) {
        m_doc.Prompt().tell(murex::cp932("ｻｲｽﾞが大きすぎます（暗号の上限は10,240ﾊﾞｲﾄです）"),
                            murex::PromptIcon::Information);
        return;
    }
    Request(m_doc.m_strTextFile);
}

void TextViewLogic::DecipherShownText()
{
    if (!m_showsMessage || m_doc.IsCipherJobRunning(true)) return;
    const std::string& path = m_doc.m_strTextCipherFile;
    // Emptied first, so that when no cipher text is found below, the file does not keep that of an
    // earlier request.
    if (!murex::replaceFileAtomically(path, {})) return;
    const std::string base64 = GetCipherText(CutLines(m_window), &m_doc.Prompt());
    if (base64.empty()) return;
    std::string error;
    if (!murex::replaceFileAtomically(path, m_doc.m_util.Base64Decode(base64), &error)) {
        m_doc.Prompt().tell(murex::cp932("ﾌｧｲﾙ作成ｼｽﾃﾑｴﾗｰ。"), murex::PromptIcon::Error);
        return;
    }
    Request(path);
}

void TextViewLogic::EncryptShownText()
{
    // A notice without a request of this view is ignored. The target is cleared as soon as it is
    // taken, so a repeated notice does nothing either.
    if (!m_pending.active) return;
    const Target target = m_pending;
    m_pending = {};
    // The block is built in memory rather than in the window, which may show another message by
    // now.
    TextBuffer block;
    std::string text;
    EncryptToMarkedBlock(block, m_doc.m_strTextCipherFile,
                         BlockWidthSetting(m_doc.Profile(), m_doc.m_strUser), text, m_doc.m_util,
                         &m_doc.Prompt());
    if (text.empty()) return;  // the cipher file could not be read: the body stays as it was
    Apply(target, text);
}

void TextViewLogic::DecryptShownText()
{
    if (!m_pending.active) return;
    const Target target = m_pending;
    m_pending = {};
    const CMsgItemList* list = m_doc.GetBox(target.box);
    const CMsgItem* item = nullptr;
    if (list)
        for (const CMsgItem& i : *list)
            if (SameKey(i, target.key)) {
                item = &i;
                break;
            }
    if (!item) {
        // The message is gone: its plain text does not stay behind.
        if (!m_doc.m_util.IsFileMissing(m_doc.m_strTextFile)) m_doc.m_util.ShredFile(m_doc.m_strTextFile);
        return;
    }
    // Works on the stored body of the asking message, again because the window may have moved on.
    TextBuffer body(item->m_strBody);
    DecryptMarkedBlock(body, m_doc.m_strTextFile, m_doc.m_strTempFile, m_doc.m_util, &m_doc.Prompt());
    // An unchanged body means nothing was replaced, so there is nothing to save.
    if (body.Text() == item->m_strBody) return;
    Apply(target, body.Text());
}

bool TextViewLogic::IsShown(const Target& target) const
{
    return m_showsMessage && m_shown.box == target.box && SameKey(m_shown.key, target.key);
}

void TextViewLogic::Apply(const Target& target, const std::string& body)
{
    CMsg source;
    source.m_strBody = body;
    // The box file is written only if UpdateBody returns true.
    if (CMsgItemList* list = m_doc.GetBox(target.box))
        if (m_doc.UpdateBody(*list, target.key, source)) m_doc.SaveBox(*list, m_doc.BoxFilePath(target.box));
    if (!IsShown(target)) return;
    // The document's copy must follow, because Show compares incoming text with it to tell whether
    // a message is shown.
    if (SameKey(m_doc.m_msgShown, target.key)) m_doc.m_msgShown.m_strBody = body;
    m_shown.key.m_strBody = body;
    // Goes straight to the window and not through Show, so m_shown keeps its box and key.
    m_window.SetWindowText(body);
}
