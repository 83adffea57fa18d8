// The canned-phrase bar inside the main view: twelve buttons in three rows of four, over the view's
// tiled picture. A click opens the compose dialog with the button's caption as the subject of a
// normal message. The captions come from the phrase file; the phrase editor changes them.
#pragma once

#include <QWidget>

#include <array>
#include <string>

#include "ui/compose/phrase_file.h"

class CMurexDoc;
class QPushButton;

// The buttons' ids in button order.
inline constexpr std::array<int, kPhraseCount> kPhraseButtonIds = {1000, 1002, 1003, 1004, 1007, 1009,
                                                                   1011, 1012, 1013, 1014, 1016, 1018};

class CDlgPhraseBar : public QWidget {
    Q_OBJECT
public:
    // Loads the captions from the document's phrase file (creating it when missing).
    CDlgPhraseBar(CMurexDoc& doc, QWidget* view);

    // Caption of button i (0-11, button order), CP932.
    const std::string& Caption(int index) const { return m_captions[index]; }
    PhraseTexts Captions() const { return m_captions; }
    QPushButton* Button(int index) const { return m_buttons[index]; }
    void OnPhraseButton(int index);

    // Runs the editor; on OK writes the phrase file and shows the new captions.
    void EditPhraseButtons();
    // What the editor's OK does: false (file and captions as they were) when the file cannot be written.
    bool ApplyPhrases(const PhraseTexts& texts);

private:
    void SetCaption(int index, const std::string& text);

    CMurexDoc& m_doc;
    PhraseTexts m_captions;
    std::array<QPushButton*, kPhraseCount> m_buttons{};
};
