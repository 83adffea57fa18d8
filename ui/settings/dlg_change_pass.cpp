/*
 * Builds the password-change form, checks what was typed and has a worker write the user file
 * under the new password. OnOK() runs the checks and hands over to StartRekey(), which switches
 * the document to the new user keys and starts the job; OnCryptDone() later closes the dialog or
 * undoes the switch. While a job runs the document already holds the new keys, so every way out
 * other than success has to go through RestoreKeys().
 */
#include "ui/settings/dlg_change_pass.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/murex_doc.h"
#include "core/password_rules.h"
#include "crypt/crypt_job.h"
#include "crypt/file_crypt.h"
#include "platform/cp932.h"

namespace {

constexpr int kUserChars = 64;
constexpr int kPasswordChars = 128;

}  // namespace

CDlgChangePass::CDlgChangePass(CMurexDoc& doc, murex::PromptService& prompt, QWidget* parent)
    : PassViewDialog(doc.Profile(), prompt, parent), m_doc(doc)
{
    setWindowTitle(QString::fromUtf8("ﾕｰｻﾞｰ名とﾊﾟｽﾜｰﾄﾞの設定"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    m_userEdit = new QLineEdit(this);
    m_userEdit->setReadOnly(true);
    m_userEdit->setMaxLength(kUserChars);
    top->addWidget(new QLabel(QString::fromUtf8("ﾕｰｻﾞｰ名"), this), 0, 0);
    top->addWidget(m_userEdit, 0, 1);
    top->addWidget(new QLabel(QString::fromUtf8("今のﾊﾟｽﾜｰﾄﾞ"), this), 1, 0);
    // The three AddPair() calls must stay in this order, as OldPair(), NewPair() and AgainPair()
    // pick their fields by index 0, 1 and 2.
    top->addWidget(AddPair(kPasswordChars)->Widget(), 1, 1);
    layout->addLayout(top);

    layout->addWidget(MakeHintGroup("例）小学校で一番ﾏﾗｿﾝが速かった友達の名前"));

    auto* passGroup = new QGroupBox(QString::fromUtf8("ﾊﾟｽﾜｰﾄﾞ"), this);
    auto* passLayout = new QVBoxLayout(passGroup);
    passLayout->addWidget(
        WrappedLabel("上記「連想ｷｰ」から思い出すことのできる、ﾕｰｻﾞｰﾊﾟｽﾜｰﾄﾞを設定して下さい。"
                     "このﾊﾟｽﾜｰﾄﾞは登録ﾌｧｲﾙの暗号化にも利用します。（8文字以上で設定）",
                     passGroup));
    auto* pairs = new QGridLayout;
    pairs->addWidget(new QLabel(QString::fromUtf8("起動用ﾊﾟｽﾜｰﾄﾞ"), passGroup), 0, 0);
    pairs->addWidget(AddPair(kPasswordChars)->Widget(), 0, 1);
    pairs->addWidget(new QLabel(QString::fromUtf8("ﾊﾟｽﾜｰﾄﾞ再入力"), passGroup), 1, 0);
    pairs->addWidget(AddPair(kPasswordChars)->Widget(), 1, 1);
    passLayout->addLayout(pairs);
    layout->addWidget(passGroup);

    layout->addWidget(MakeHideBox(QString::fromUtf8("文字列を隠す（全角ﾊﾟｽﾜｰﾄﾞは使えません）")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("ｷｬﾝｾﾙ"));
    layout->addWidget(buttons);
    // OK leads to the checks and not to accept(): the dialog is accepted only from OnCryptDone(),
    // once the job has succeeded.
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgChangePass::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgChangePass::reject);
    setMinimumWidth(460);
}

// A running job is cancelled and its worker joined before the record goes.
CDlgChangePass::~CDlgChangePass()
{
    // Keys go back only when a job was stopped. Without one m_oldKeys may never have been filled,
    // and after a success it holds the keys of the old password.
    if (m_worker.Stop()) RestoreKeys();
}

// Fills the read-only field for display only; the user file is written for the document's
// m_strUser, whatever is shown here.
void CDlgChangePass::SetUser(const std::string& cp932User)
{
    m_userEdit->setText(murex::cp932ToDisplay(cp932User));
}

void CDlgChangePass::OnOK()
{
    if (IsRunning()) return;  // one job at a time
    QLineEdit* current = OldPair()->Visible();
    const QString typed = OldPair()->Text();
    if (typed.isEmpty()) {
        QApplication::beep();
        Tell(murex::cp932("ﾊﾟｽﾜｰﾄﾞを入力して下さい"), murex::PromptIcon::None, current);
        return;
    }
    const auto bytes = murex::qstringToCp932(typed);
    // Text that CP932 cannot express counts as a wrong password, while an empty field above costs
    // no try.
    if (!bytes || *bytes != m_doc.m_strPassword) {
        // m_nTries is 0 at the first wrong entry, which reports 5 chances; the fifth reports 1 and
        // raises the count to 5, so the sixth ends here.
        if (m_nTries >= kCurrentPasswordChances) {
            Tell(murex::cp932("ﾊﾟｽﾜｰﾄﾞが違います。"), murex::PromptIcon::Error, nullptr);
            QDialog::reject();
            return;
        }
        Tell(murex::cp932("ﾊﾟｽﾜｰﾄﾞが違います。残りﾁｬﾝｽ　") +
                 std::to_string(kCurrentPasswordChances - m_nTries) + murex::cp932(" 回です。"),
             murex::PromptIcon::Information, nullptr);
        ++m_nTries;
        QApplication::beep();
        current->setFocus();
        return;
    }
    const PasswordVerdict verdict =
        CheckNewPassword(NewPair()->Text(), AgainPair()->Text(), m_hintEdit->text());
    if (!verdict.ok) {
        TellVerdict(verdict, NewPair(), AgainPair());
        return;
    }
    // The job's work files are those of the main view's text jobs.
    if (m_doc.IsCipherJobRunning(true)) return;
    m_strNewPassword = verdict.password;
    m_strHint = verdict.hint;
    if (!StartRekey())
        Tell(murex::cp932("ﾕｰｻﾞｰﾌｧｲﾙを作成できませんでした。"), murex::PromptIcon::Warning, nullptr);
}

bool CDlgChangePass::StartRekey()
{
    // Saved before SetUserKey() changes the table, so that each failure below can put the old keys
    // back.
    m_oldKeys = m_doc.m_szKeys;
    if (!m_doc.SetUserKey(m_strNewPassword, m_doc.Keys().userFileSalt)) {
        RestoreKeys();
        return false;
    }
    const std::string folder = m_doc.m_strUserDir + "/";
    if (!WriteUserFileSource(folder, m_doc.m_strUser)) {
        RestoreKeys();
        return false;
    }
    auto job = std::make_shared<CFileCrypt>();
    // Copied after SetUserKey(), so the job works with the new user keys.
    job->CopyKeys(m_doc.m_szKeys);
    SetUserFileJob(*job, folder);
    job->m_strPassword = m_strNewPassword;
    job->m_strHint = m_strHint;
    if (!m_worker.Start(std::move(job), [this](std::int32_t result) { OnCryptDone(result); })) {
        RestoreKeys();
        return false;
    }
    SetRunning(true);
    return true;
}

void CDlgChangePass::OnCryptDone(std::int32_t result)
{
    SetRunning(false);
    if (result == JOBRES_USERFILE) {
        QDialog::accept();
        return;
    }
    // Any result but success undoes the key switch before the user is told. A cancelled job gets
    // no message, and a weak password sends the focus back to the new password field.
    RestoreKeys();
    if (result == JOBRES_WEAK_PASSWORD)
        Tell(murex::cp932("この文字列は解析される心配があります。別のﾊﾟｽﾜｰﾄﾞにして下さい。"),
             murex::PromptIcon::None, NewPair()->Visible());
    else if (result != JOBRES_CANCELLED)
        Tell(murex::cp932("ﾕｰｻﾞｰﾌｧｲﾙを作成できませんでした。"), murex::PromptIcon::Warning, nullptr);
}

void CDlgChangePass::RestoreKeys()
{
    // Only the two user keys go back; the other entries of the table keep what they hold now.
    m_doc.m_szKeys[KEY_USER_E] = m_oldKeys[KEY_USER_E];
    m_doc.m_szKeys[KEY_USER_D] = m_oldKeys[KEY_USER_D];
}

// Cancel, Escape and the close box end the dialog at once; a running job is stopped first.
void CDlgChangePass::reject()
{
    if (m_worker.Stop()) {
        RestoreKeys();
        SetRunning(false);
    }
    QDialog::reject();
}

void CDlgChangePass::SetRunning(bool running)
{
    // Cancel stays enabled, since it is the way to stop a running job.
    m_ok->setEnabled(!running);
}
