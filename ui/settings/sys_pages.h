// The five pages of the settings sheet. Each shows the sheet's values (Load) and takes them back
// (Save), refusing with a message, and keeping the user on the page, a value it cannot take.
#pragma once

#include <QLabel>
#include <QWidget>

#include <functional>
#include <optional>

#include "ui/settings/system_settings.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class SecondKeyBox;
namespace murex {
class PromptService;
}

// The platform's colour and font dialogs, replaceable for tests; nullopt when cancelled.
using ColorChooser = std::function<std::optional<DocColor>(DocColor start, QWidget* parent)>;
using FontChooser = std::function<std::optional<ChosenFont>(const ChosenFont& start, DocColor color,
                                                            QWidget* parent)>;

class SysPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void Load(const SystemSettings& values) = 0;
    virtual bool Save(SystemSettings& values) = 0;
};

// A colour field: a box filled with the colour.
class ColorSwatch : public QLabel {
    Q_OBJECT
public:
    explicit ColorSwatch(QWidget* parent);
    void SetColor(DocColor color);
    DocColor Color() const { return m_color; }

private:
    DocColor m_color;
};

class CDlgSysNomal : public SysPage {
    Q_OBJECT
public:
    CDlgSysNomal(murex::PromptService& prompt, ColorChooser chooseColor, QWidget* parent = nullptr);
    void Load(const SystemSettings& values) override;
    bool Save(SystemSettings& values) override;
    void OnCheckRunAtLogon();
    void OnCheckJidou();
    void OnButtonColor();

    QCheckBox *m_trayBox, *m_listBox, *m_topBox, *m_runBox, *m_jidouBox;
    QLineEdit *m_intervalEdit, *m_triesEdit, *m_waitEdit;
    ColorSwatch* m_swatch;
    QPushButton* m_colorButton;

private:
    murex::PromptService& m_prompt;
    ColorChooser m_chooseColor;
};

class CDlgSysLevel : public SysPage {
    Q_OBJECT
public:
    explicit CDlgSysLevel(QWidget* parent = nullptr);
    void Load(const SystemSettings& values) override;
    bool Save(SystemSettings& values) override;
    QButtonGroup* m_share;
};

class CDlgSysNetwork : public SysPage {
    Q_OBJECT
public:
    CDlgSysNetwork(murex::PromptService& prompt, QWidget* parent = nullptr);
    void Load(const SystemSettings& values) override;
    bool Save(SystemSettings& values) override;
    // Reads the computer name anew (each time the page becomes active).
    void ShowComputerName();

    QLineEdit *m_groupEdit, *m_hostEdit;
    QButtonGroup* m_ports;
    int m_nPort = 0;  // kept as loaded until the user picks a radio

private:
    murex::PromptService& m_prompt;
};

class CDlgSysView : public SysPage {
    Q_OBJECT
public:
    CDlgSysView(ColorChooser chooseColor, FontChooser chooseFont, QWidget* parent = nullptr);
    void Load(const SystemSettings& values) override;
    bool Save(SystemSettings& values) override;
    void OnButtonFont();
    void OnButtonColor();

    QLineEdit *m_faceEdit, *m_sizeEdit, *m_boldEdit, *m_italicEdit, *m_underEdit, *m_strikeEdit;
    ColorSwatch* m_swatch;
    QPushButton *m_fontButton, *m_colorButton;

private:
    void Show();

    SystemSettings m_font;  // the font and colour fields only
    ColorChooser m_chooseColor;
    FontChooser m_chooseFont;
};

class CDlgSysKey : public SysPage {
    Q_OBJECT
public:
    explicit CDlgSysKey(QWidget* parent = nullptr);
    void Load(const SystemSettings& values) override;
    bool Save(SystemSettings& values) override;
    SecondKeyBox* m_key;
};

// "はい" for a set style, "いいえ" otherwise (UTF-8).
const char* YesNoText(bool on);
