// The text view's logic: the shown text, the quote file for the compose dialog, and enciphering and
// deciphering the shown message through the main view's job queue. A job's result goes to the
// message that asked for it (its box and message key, remembered at the request) and is saved
// there; the window shows it only while that message is still the one shown. No widget here: the
// window is reached through TextViewWindow, which tests replace.
#pragma once

#include <cstddef>
#include <string>

#include "core/msg.h"
#include "core/msg_row.h"
#include "core/window_id.h"
#include "crypt/marked_block.h"

class CMurexDoc;

// The text view's window: its lines and their replacement.
class TextViewWindow : public MarkedTextWindow {};

// A text held in memory with the lines an edit control would show (CR LF between lines).
class TextBuffer : public TextViewWindow {
public:
    explicit TextBuffer(std::string text = {}) : text_(std::move(text)) {}
    int LineCount() const override;
    std::string Line(int index) const override;
    void SetWindowText(const std::string& text) override { text_ = text; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// The most bytes of one line the block reader looks at; the rest of a longer line is dropped.
inline constexpr std::size_t kMaxBlockLineBytes = 200;
// The largest text the view enciphers.
inline constexpr std::size_t kMaxCipherTextBytes = 10240;

// Codes of UM_TEXT_VIEW.
inline constexpr int TEXTVIEW_SHOW = 0;
inline constexpr int TEXTVIEW_ENCRYPTED = 2;
inline constexpr int TEXTVIEW_DECRYPTED = 3;
inline constexpr int TEXTVIEW_ENCRYPT = 10;
inline constexpr int TEXTVIEW_DECRYPT = 11;
inline constexpr int TEXTVIEW_FONT = 20;

class TextViewLogic {
public:
    // id names the view's window in its cipher requests.
    TextViewLogic(CMurexDoc& doc, TextViewWindow& window, WindowId id);

    // UM_TEXT_VIEW, except the font (code 20), which the widget handles.
    void OnTextView(const std::string& text, int code);
    // UM_SAVE_SHOWN_TEXT: 1 writes the quote file; 0 and 3 also ask for the compose dialog.
    void OnSaveShownText(const CMsgRow& row, int code);

    // Whether the window shows a message of a box (not an empty or other text).
    bool ShowsMessage() const { return m_showsMessage; }
    bool HasPendingJob() const { return m_pending.active; }

private:
    struct Target {
        bool active = false;
        int box = 0;
        CMsg key;
    };

    void Show(const std::string& text);
    void EncipherShownText();
    void DecipherShownText();
    void EncryptShownText();
    void DecryptShownText();
    // Makes body the stored body of the asking message; the window follows while it shows it.
    void Apply(const Target& target, const std::string& body);
    void Request(const std::string& path);
    bool IsShown(const Target& target) const;

    CMurexDoc& m_doc;
    TextViewWindow& m_window;
    WindowId m_id;
    bool m_showsMessage = false;
    Target m_shown;    // the message the window shows
    Target m_pending;  // the message the running job belongs to
};
