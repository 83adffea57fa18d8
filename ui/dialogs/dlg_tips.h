// The usage tips "ﾒｯｾｰｼﾞ": one of twenty tips at a time, stepping on from the tip shown last (kept in
// Settings "number"). "次を表示", Escape and the close box show the next tip; only "閉じる" closes.
#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
namespace murex {
class Profile;
}

inline constexpr int kTipCount = 20;

// The tip of an index (CP932); "最終項目です。" outside 0 to 19.
std::string TipText(int index);
// Settings "number" as the dialog starts from it: missing is -1, and a stored value is kept within
// -1 - kTipCount to kTipCount - 1, so stepping on from it can never overflow.
int ReadTipNumber(const murex::Profile& profile);

class CDlgTips : public QDialog {
    Q_OBJECT
public:
    // dontShow presets "次回からこのﾒｯｾｰｼﾞを表示しない".
    CDlgTips(murex::Profile& profile, bool dontShow, QWidget* parent = nullptr);

    // Steps to the next tip, stores its index and shows it; the check box goes back to m_bDontShow.
    void ShowNextTip();
    // Whether the box was checked when "閉じる" ended the dialog.
    bool DontShow() const { return m_bDontShow; }

    QCheckBox* DontShowBox() const { return m_dontShowBox; }
    QPlainTextEdit* TipEdit() const { return m_tipEdit; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* CloseButton() const { return m_close; }

    int m_nTip = -1;
    bool m_bDontShow = false;
    std::string m_strTip;

    void accept() override;
    void reject() override;  // Escape: the next tip

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    murex::Profile& m_profile;
    QCheckBox* m_dontShowBox;
    QPlainTextEdit* m_tipEdit;
    QPushButton* m_next;
    QPushButton* m_close;
};
