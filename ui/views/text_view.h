// The text view: the bottom pane of the main window, a read-only text showing the message chosen
// in the list, in the document's font and text colour. It enciphers and deciphers the shown
// message through the main view's job queue (TextViewLogic holds how).
#pragma once

#include <QPlainTextEdit>

#include "core/doc_view.h"
#include "ui/frame/command_router.h"
#include "ui/views/text_view_logic.h"

class CMurexDoc;

class CMurexTextView : public QPlainTextEdit, public DocView, public TextViewWindow, public CommandTarget {
    Q_OBJECT
public:
    // id names the view in its cipher requests. Registers itself with the document.
    CMurexTextView(CMurexDoc& doc, WindowId id, QWidget* parent = nullptr);
    ~CMurexTextView() override;

    void ApplyFont();
    // 32813 and 32837 while it is the active view: the list view acts as for its own command.
    bool OnCommand(int command) override;
    std::optional<CommandState> OnUpdateCommand(int command) const override;
    TextViewLogic& Logic() { return m_logic; }

    void OnTextView(const std::string& text, int code) override;
    void OnSaveShownText(const CMsgRow& row, int code) override { m_logic.OnSaveShownText(row, code); }

    // The shown text's lines, as the document's CP932 text holds them.
    int LineCount() const override { return m_text.LineCount(); }
    std::string Line(int index) const override { return m_text.Line(index); }
    void SetWindowText(const std::string& text) override;

private:
    CMurexDoc& m_doc;
    TextBuffer m_text;
    TextViewLogic m_logic;
};
