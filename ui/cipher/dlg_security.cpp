/*
 * Asks for the password of an enciphered text and keeps asking until it gets one that CP932 can
 * hold. OnOK rejects empty or unconvertible input with a message and leaves the dialog open;
 * otherwise it stores the bytes in m_strPassword and ends with Accepted. Escape and the close box
 * do nothing, so Abandon is the only other way out offered here.
 */
#include "ui/cipher/dlg_security.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/sound.h"
#include "platform/cp932.h"
#include "platform/prompt.h"

namespace {

constexpr int kPasswordChars = 128;

}  // namespace

CDlgSecurity::CDlgSecurity(murex::Profile& profile, murex::PromptService& prompt, SoundService* sound,
                           const std::string& fileHint, QWidget* parent)
    : PassViewDialog(profile, prompt, parent), m_sound(sound), m_fileHint(murex::cp932ToDisplay(fileHint))
{
    setWindowTitle(QString::fromUtf8("ｾｷｭﾘﾃｨ"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QString::fromUtf8("ﾊﾟｽﾜｰﾄﾞを解除して下さい。"), this), 0, 0, 1, 3);
    grid->addWidget(new QLabel(QString::fromUtf8("ﾊﾟｽﾜｰﾄﾞ"), this), 2, 0);
    // The pair goes in before the hide box is made, although the box sits one row higher, since
    // MakeHideBox sets only pairs that already exist.
    grid->addWidget(AddPair(kPasswordChars)->Widget(), 2, 1, 1, 2);
    grid->addWidget(MakeHideBox(QString::fromUtf8("文字列を隠す（全角ﾊﾟｽﾜｰﾄﾞは入力できません）")), 1, 0, 1,
                    3);
    grid->addWidget(new QLabel(QString::fromUtf8("連想ｷｰ"), this), 3, 0);
    m_shownHint = new QLineEdit(this);
    m_shownHint->setReadOnly(true);
    grid->addWidget(m_shownHint, 3, 1, 1, 2);
    m_hintButton = new QPushButton(QString::fromUtf8("「連想ｷｰ」の表示"), this);
    m_hintButton->setAutoDefault(false);
    connect(m_hintButton, &QPushButton::clicked, this, &CDlgSecurity::OnShowHint);
    grid->addWidget(m_hintButton, 4, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDlgSecurity::OnOK);
    grid->addWidget(ok, 4, 2);
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    grid->addWidget(icon, 5, 0);
    grid->addWidget(new QLabel(QStringLiteral("Murex21 for Windows"), this), 5, 1, 1, 2);
}

CDlgSecurity::~CDlgSecurity() = default;

void CDlgSecurity::Abandon()
{
    // Calls done directly because reject() is overridden to do nothing. finished is still emitted
    // with Rejected, which tells a waiting listener that there is no password.
    QDialog::done(QDialog::Rejected);
}

void CDlgSecurity::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

void CDlgSecurity::OnShowHint()
{
    m_shownHint->setText(m_fileHint);
    PasswordPair()->Visible()->setFocus();
}

void CDlgSecurity::OnOK()
{
    QLineEdit* edit = PasswordPair()->Visible();
    const QString text = edit->text();
    if (text.isEmpty()) {
        // The sound service may be null; the message is then shown silently.
        if (m_sound) m_sound->Play(SystemSound::Stop);
        Tell(murex::cp932("ﾊﾟｽﾜｰﾄﾞを入力してください。"), murex::PromptIcon::Information, edit);
        return;
    }
    // The conversion yields no value when a character has no CP932 form, and the typed text stays
    // for correction.
    const auto bytes = murex::qstringToCp932(text);
    if (!bytes) {
        Tell(murex::cp932("ﾊﾟｽﾜｰﾄﾞに使えない文字が含まれています"), murex::PromptIcon::Information, edit);
        return;
    }
    m_strPassword = *bytes;
    // Must be the base accept(); the override leads back into OnOK.
    QDialog::accept();
}
