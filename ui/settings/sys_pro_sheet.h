// The settings sheet "Murex21設定": five pages in tabs, OK and ｷｬﾝｾﾙ (no Apply). Leaving a page and
// OK take the page's values, which keeps the user on a page whose value is refused. RunSystemSettings
// loads it, runs it and, on OK, stores every value and applies what takes effect at once.
#pragma once

#include <QDialog>

#include <array>

#include "ui/settings/sys_pages.h"

class ComposeDialog;
class MainViewShell;
class QTabWidget;

struct SettingsSheetServices {
    murex::PromptService* prompt = nullptr;
    ColorChooser chooseColor;  // null: the platform's colour dialog
    FontChooser chooseFont;    // null: the platform's font dialog
};

class CSysProSeet : public QDialog {
    Q_OBJECT
public:
    CSysProSeet(const QString& caption, QWidget* parent, int firstPage, CMurexDoc& doc,
                SettingsSheetServices services);

    void Load(const SystemSettings& values);
    // The values taken at OK.
    const SystemSettings& Values() const { return m_values; }

    CDlgSysNomal* NomalPage() const { return m_nomal; }
    CDlgSysLevel* LevelPage() const { return m_level; }
    CDlgSysNetwork* NetworkPage() const { return m_network; }
    CDlgSysView* ViewPage() const { return m_view; }
    CDlgSysKey* KeyPage() const { return m_key; }
    QTabWidget* Tabs() const { return m_tabs; }

    void accept() override;

private:
    void OnTabChanged(int index);
    SysPage* Page(int index) const;

    CMurexDoc& m_doc;
    SystemSettings m_values;
    QTabWidget* m_tabs;
    CDlgSysNomal* m_nomal;
    CDlgSysLevel* m_level;
    CDlgSysNetwork* m_network;
    CDlgSysView* m_view;
    CDlgSysKey* m_key;
    int m_current = 0;
    bool m_returning = false;  // going back to a page that refused to be left
};

// The whole command: the sheet from the stored values; on OK the values stored in order, the main
// window's topmost state set both ways (shell may be null), the text view's font rebuilt and the
// compose dialog given the new font. True when OK stored everything.
bool RunSystemSettings(CMurexDoc& doc, MainViewShell* shell, ComposeDialog* compose,
                       SettingsSheetServices services, QWidget* parent = nullptr);
// The same steps after the sheet: store and apply (used by RunSystemSettings).
bool StoreAndApplySettings(const SystemSettings& values, CMurexDoc& doc, MainViewShell* shell,
                           ComposeDialog* compose);
