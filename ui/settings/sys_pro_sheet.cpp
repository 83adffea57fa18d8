/*
 * Runs the settings sheet and puts an accepted result into effect. Load() gives every page the
 * same values, and m_values then gathers the edits as pages are left or OK is pressed; a page that
 * refuses is kept or brought to the front. Nothing in m_values is stored before the sheet is
 * accepted, when RunSystemSettings() passes it to StoreAndApplySettings().
 */
#include "ui/settings/sys_pro_sheet.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/main_view_shell.h"
#include "core/window_factory.h"
#include "platform/cp932.h"
#include "platform/prompt.h"

namespace {

std::optional<DocColor> PlatformColor(DocColor start, QWidget* parent)
{
    const QColor chosen = QColorDialog::getColor(QColor(start.red, start.green, start.blue), parent);
    // Qt returns an invalid colour when its dialog is cancelled.
    if (!chosen.isValid()) return std::nullopt;
    return DocColor{static_cast<std::uint8_t>(chosen.red()), static_cast<std::uint8_t>(chosen.green()),
                    static_cast<std::uint8_t>(chosen.blue())};
}

// Scalable fonts only; the font's colour has its own button on the page.
std::optional<ChosenFont> PlatformFont(const ChosenFont& start, DocColor, QWidget* parent)
{
    QFont initial(murex::cp932ToDisplay(start.faceName));
    // Tenths become points, so 105 is 10.5. The weight below crosses to Qt and back as a plain
    // number without conversion.
    initial.setPointSizeF(start.pointTenths / 10.0);
    initial.setWeight(static_cast<QFont::Weight>(start.weight));
    initial.setItalic(start.italic);
    initial.setUnderline(start.underline);
    initial.setStrikeOut(start.strikeOut);
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent, QString::fromUtf8("ﾌｫﾝﾄ"),
                                            QFontDialog::ScalableFonts);
    if (!ok) return std::nullopt;
    const auto face = murex::qstringToCp932(font.family());
    // A family name that CP932 cannot express ends like a cancel, so the page keeps its old font.
    if (!face) return std::nullopt;
    return ChosenFont{*face, static_cast<int>(font.pointSizeF() * 10), static_cast<int>(font.weight()),
                      font.italic(), font.underline(), font.strikeOut()};
}

}  // namespace

CSysProSeet::CSysProSeet(const QString& caption, QWidget* parent, int firstPage, CMurexDoc& doc,
                         SettingsSheetServices services)
    : QDialog(parent), m_doc(doc)
{
    setWindowTitle(caption);
    // Each service left empty falls back to the document's prompt or to the platform dialogs
    // above.
    murex::PromptService& prompt = services.prompt ? *services.prompt : doc.Prompt();
    ColorChooser color = services.chooseColor ? services.chooseColor : ColorChooser(PlatformColor);
    FontChooser font = services.chooseFont ? services.chooseFont : FontChooser(PlatformFont);

    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_nomal = new CDlgSysNomal(prompt, color, m_tabs);
    m_level = new CDlgSysLevel(m_tabs);
    m_network = new CDlgSysNetwork(prompt, m_tabs);
    m_view = new CDlgSysView(color, font, m_tabs);
    m_key = new CDlgSysKey(m_tabs);
    m_tabs->addTab(m_nomal, QString::fromUtf8("基本設定"));
    m_tabs->addTab(m_level, QString::fromUtf8("暗号"));
    m_tabs->addTab(m_network, QString::fromUtf8("ﾈｯﾄﾜｰｸの設定"));
    m_tabs->addTab(m_view, QString::fromUtf8("表示設定"));
    m_tabs->addTab(m_key, QString::fromUtf8("第二鍵"));
    layout->addWidget(m_tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("ｷｬﾝｾﾙ"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSysProSeet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSysProSeet::reject);

    // A first page outside the tabs, such as -1 or 5 with these five, opens the first one.
    m_current = firstPage >= 0 && firstPage < m_tabs->count() ? firstPage : 0;
    m_tabs->setCurrentIndex(m_current);
    // Connected after the first page is chosen: otherwise that switch would run OnTabChanged() and
    // save a page that has not been loaded yet.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CSysProSeet::OnTabChanged);
}

SysPage* CSysProSeet::Page(int index) const
{
    // The cast is unchecked, so every tab added to m_tabs must be a SysPage and the index must be
    // valid.
    return static_cast<SysPage*>(m_tabs->widget(index));
}

void CSysProSeet::Load(const SystemSettings& values)
{
    m_values = values;
    for (int i = 0; i < m_tabs->count(); ++i)
        Page(i)->Load(values);
}

void CSysProSeet::OnTabChanged(int index)
{
    if (m_returning) return;
    // The signal comes after the switch, so the page being left is m_current and not index. If
    // page 0 refuses on the way to page 2, setCurrentIndex(0) calls this method again, and
    // m_returning stops that call from saving and complaining a second time.
    if (!Page(m_current)->Save(m_values)) {
        m_returning = true;
        m_tabs->setCurrentIndex(m_current);
        m_returning = false;
        return;
    }
    m_current = index;
    if (index == m_tabs->indexOf(m_network)) m_network->ShowComputerName();
}

// Every page gives its values, the shown one first; one that refuses is shown.
void CSysProSeet::accept()
{
    if (!Page(m_current)->Save(m_values)) return;
    for (int i = 0; i < m_tabs->count(); ++i) {
        // Pages already left are saved again, and those never opened give back what they loaded.
        if (i == m_current || Page(i)->Save(m_values)) continue;
        m_returning = true;
        m_tabs->setCurrentIndex(i);
        m_returning = false;
        // Set by hand, because OnTabChanged() returned early under m_returning and did not record
        // the switch.
        m_current = i;
        return;
    }
    QDialog::accept();
}

bool StoreAndApplySettings(const SystemSettings& values, CMurexDoc& doc, MainViewShell* shell,
                           ComposeDialog* compose)
{
    // A failed store is reported, but the values are still applied below; the caller learns of the
    // failure from the result.
    const bool stored = StoreSystemSettings(values, doc);
    if (!stored)
        doc.Prompt().tell(murex::cp932("設定を保存できませんでした。"), murex::PromptIcon::Warning);
    // shell and compose may be null, and their steps are then skipped.
    if (shell) {
        if (values.temae == 1)
            shell->MakeMainWindowTopmost();
        else
            shell->EndMainWindowTopmost();
    }
    doc.NotifyTextView({}, 20);
    if (compose) compose->SetEditorFont();
    return stored;
}

bool RunSystemSettings(CMurexDoc& doc, MainViewShell* shell, ComposeDialog* compose,
                       SettingsSheetServices services, QWidget* parent)
{
    CSysProSeet sheet(QString::fromUtf8("Murex21設定"), parent, 0, doc, std::move(services));
    sheet.Load(LoadSystemSettings(doc));
    // false stands for a cancelled sheet as well as for settings that could not be stored.
    if (sheet.exec() != QDialog::Accepted) return false;
    return StoreAndApplySettings(sheet.Values(), doc, shell, compose);
}
