// The body of the compose dialog: a plain multi-line edit without soft wrapping, with both scroll
// bars, that shows its own text colour on its own background colour. Its lines are read and
// replaced as CP932 text (lines joined by CR LF).
#pragma once

#include <QColor>
#include <QPlainTextEdit>

#include <optional>
#include <string>

#include "crypt/marked_block.h"

class CColorEdit : public QPlainTextEdit, public MarkedTextWindow {
    Q_OBJECT
public:
    explicit CColorEdit(QWidget* parent = nullptr);

    // The colours it shows; the owner may change them at any time.
    void SetColors(QColor text, QColor back);
    QColor TextColor() const { return m_crText; }
    QColor BackColor() const { return m_crBack; }
    // Left and right margins of the text in pixels.
    void SetSideMargins(int pixels) { setViewportMargins(pixels, 0, pixels, 0); }

    // The whole text in CP932 with CR LF between lines; nullopt when a character has no CP932 form.
    std::optional<std::string> Cp932Text() const;
    // MarkedTextWindow: the lines as CP932 (a character without a CP932 form is shown as '?').
    int LineCount() const override;
    std::string Line(int index) const override;
    // Replaces the whole text (CP932; CR LF or LF ends a line) as one edit that undo takes back.
    void SetWindowText(const std::string& text) override;

private:
    QColor m_crText{0, 0, 0};
    QColor m_crBack{255, 255, 255};
};
