// The message display window's logic: its message and the box it is filed in, the reply and new
// message requests, and enciphering and deciphering its text through the main view's job queue. A
// result is applied to the window's text and saved into that message's own box (never another,
// never one outside 0-3); the text view follows only while it shows the same message. No window
// writes the shared work files while a job runs. No widget here; the text is a MarkedTextWindow.
#pragma once

#include "core/msg.h"
#include "core/window_id.h"
#include "crypt/marked_block.h"

class CMurexDoc;

class MsgViewLogic {
public:
    MsgViewLogic(CMurexDoc& doc, MarkedTextWindow& text);

    void SetWindowId(WindowId id) { m_id = id; }
    // The message shown and the box (0-3, or BOX_NONE) it is filed in; the text shows its body.
    void SetMessage(const CMsg& msg, int box);
    const CMsg& Msg() const { return m_msg; }
    int Box() const { return m_nBox; }

    // Writes the text into the quote file and asks for a reply to the sender; false when it could
    // not (a job runs, or the file could not be written).
    bool OnReply();
    void OnNewMessage();
    // Queue the text (or its marked block) for the cipher worker; false when nothing was queued.
    bool OnEncrypt();
    bool OnDecrypt();
    // A finished job for this window: 600 enciphered, 601 deciphered, anything else nothing.
    void OnCipherResult(int result);

private:
    void SaveIntoBox();

    CMurexDoc& m_doc;
    MarkedTextWindow& m_text;
    WindowId m_id = 0;
    CMsg m_msg;
    int m_nBox = -1;
};
