/*
 * Provides the setup wizard's pages for the welcome text, the department and computer, the user
 * with hint and password, and the second key. Constructors build the widgets, initializePage
 * brings in what is known only when a page is shown, and validatePage decides whether the wizard
 * may go on. The user page hands its accepted values to the shared sheet, from which the last page
 * creates the folder and user file; the department and the second key stay with their own pages.
 * Nothing here creates the user's folder.
 */
#include "ui/startup/open_pages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <sys/stat.h>

#include "core/murex_doc.h"
#include "core/password_rules.h"
#include "core/user_name.h"
#include "platform/app_dir.h"
#include "platform/cp932.h"
#include "ui/common/autostart_check.h"
#include "ui/common/second_key_box.h"
#include "ui/startup/open_pro_sheet.h"
#include "ui/startup/startup_picture.h"
#include "ui/startup/user_file_check.h"

namespace {

// QLineEdit counts these limits in UTF-16 units and not in CP932 bytes, so 64 full-width
// characters make a name of 128 bytes.
constexpr int kUserChars = 64;
constexpr int kHintChars = 256;
constexpr int kPasswordChars = 128;
constexpr int kGroupChars = 50;  // 100 bytes at most, all a presence datagram carries

QLabel* note(const char* utf8, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(utf8), parent);
    label->setWordWrap(true);
    return label;
}

// Returns the layout inside the new box, ready for the caller's widgets. The page owns the box and
// the box owns the layout, so the caller frees neither.
QVBoxLayout* group(const char* title, QWidget* page, QVBoxLayout* pageLayout)
{
    auto* box = new QGroupBox(QString::fromUtf8(title), page);
    pageLayout->addWidget(box);
    return new QVBoxLayout(box);
}

// lstat does not follow links, so a symbolic link whose target is gone still counts as an existing
// name. A failed call reads as absent; the last page tests the folder again before it makes it.
bool pathExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

// ---- CDlgOpenStart ----

CDlgOpenStart::CDlgOpenStart(COpenProSeet& sheet) : m_sheet(sheet)
{
    setTitle(QString::fromUtf8("ようこそ！　Murex21へ。"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeStartupPicture(this), 0, Qt::AlignHCenter);
    layout->addWidget(note("このｿﾌﾄは暗号ﾒｯｾｰｼﾞ送受信ｿﾌﾄです。\n圧縮暗号でﾈｯﾄﾜｰｸの負担を軽減しながら、"
                           "ｾｷｭﾘﾃｨの高い通信を行います。社内での利用に最適です。",
                           this));
    // Both texts are built here and hidden below, because the choice between them is not known
    // yet.
    m_threeSteps = note("これより以下の設定を行います。\n\n①所属部署\n\n②ﾕｰｻﾞｰ名とﾊﾟｽﾜｰﾄﾞ\n\n③第二鍵", this);
    m_twoSteps = note("これより以下の設定を行います。\n\n①ﾕｰｻﾞｰ名とﾊﾟｽﾜｰﾄﾞ\n\n②第二鍵", this);
    layout->addWidget(m_threeSteps);
    layout->addWidget(m_twoSteps);
    layout->addStretch(1);
    m_threeSteps->hide();
    m_twoSteps->hide();
}

void CDlgOpenStart::initializePage()
{
    // Read here and not in the constructor, because a caller sets m_nWelcomeChoice after the sheet
    // is built, as CDlgLogin::OnNewUser does. 0 shows the three steps including the department,
    // any other value the two steps.
    const bool three = m_sheet.m_nWelcomeChoice == 0;
    m_threeSteps->setVisible(three);
    m_twoSteps->setVisible(!three);
}

// ---- CDlgOpenBusyo ----

CDlgOpenBusyo::CDlgOpenBusyo(COpenProSeet& sheet) : m_sheet(sheet)
{
    setTitle(QString::fromUtf8("部署名と動作の確認"));
    auto* layout = new QVBoxLayout(this);

    QVBoxLayout* groupLayout = group("このﾊﾟｿｺﾝのある部署名を記入して下さい", this, layout);
    m_groupEdit = new QLineEdit(QString::fromUtf8("ｸﾞﾙｰﾌﾟ"), this);
    m_groupEdit->setMaxLength(kGroupChars);
    groupLayout->addWidget(m_groupEdit);
    groupLayout->addWidget(note("同じ部署には同報通信が可能になります。", this));

    QVBoxLayout* hostLayout = group("このﾊﾟｿｺﾝのｺﾝﾋﾟｭｰﾀｰ名です。", this, layout);
    m_hostEdit = new QLineEdit(this);
    m_hostEdit->setReadOnly(true);
    hostLayout->addWidget(m_hostEdit);
    hostLayout->addWidget(note("間違っていないか念のため確認して下さい。", this));

    QVBoxLayout* startLayout = group("ｽﾀｰﾄｱｯﾌﾟ", this, layout);
    m_startup = new QCheckBox(QString::fromUtf8("ｺﾝﾋﾟｭｰﾀｰの起動時にMurex21も起動する"), this);
    startLayout->addWidget(m_startup);
    startLayout->addWidget(note("ｲﾝｽﾄｰﾙ後はｼｽﾃﾑ設定で変更が可能です。", this));
    layout->addStretch(1);
    // The signal is clicked and not toggled, so the setChecked call in initializePage shows the
    // state without changing the autostart entry.
    connect(m_startup, &QCheckBox::clicked, this, &CDlgOpenBusyo::OnCheckStartup);
}

// The computer name is the one the document announces itself with.
void CDlgOpenBusyo::initializePage()
{
    const std::string& host = m_sheet.Doc().m_strHost;
    m_hostEdit->setText(murex::cp932ToDisplay(host));
    // An empty name is reported but does not keep the user on the page.
    if (host.empty())
        m_sheet.Prompt().tell(murex::cp932("ﾈｯﾄﾜｰｸｶｰﾄﾞ検出ｴﾗｰ(gethostnameｴﾗｰ)"), murex::PromptIcon::None);
    // Taken from the actual autostart state whenever the page is initialized, so the box does not
    // rely on an earlier click.
    m_startup->setChecked(IsAutostartOn());
}

// The entry is written or removed at the click, as on the settings sheet.
void CDlgOpenBusyo::OnCheckStartup()
{
    ApplyAutostartCheck(m_startup, m_sheet.Prompt());
}

bool CDlgOpenBusyo::validatePage()
{
    const auto text = murex::qstringToCp932(m_groupEdit->text());
    // No value means a character that CP932 cannot hold. An empty field converts to an empty
    // string and is handled separately below.
    if (!text) {
        m_sheet.Prompt().tell(murex::cp932("部署名に使えない文字が含まれています"), murex::PromptIcon::None);
        m_groupEdit->setFocus();
        return false;
    }
    if (text->empty()) {
        // Yes accepts the default name and lets the wizard go on; any other answer returns to the
        // field.
        if (!m_sheet.Prompt().askYesNo(
                murex::cp932("部署名を入力して下さい。又は「ｸﾞﾙｰﾌﾟ」という名称に設定しますか"))) {
            m_groupEdit->setFocus();
            return false;
        }
        // The field is filled as well as the result, so a user who comes back to the page sees the
        // name that was taken.
        m_groupEdit->setText(QString::fromUtf8("ｸﾞﾙｰﾌﾟ"));
        m_strGroup = murex::cp932("ｸﾞﾙｰﾌﾟ");
        return true;
    }
    m_strGroup = *text;
    return true;
}

// ---- CDlgOpenPass ----

CDlgOpenPass::CDlgOpenPass(COpenProSeet& sheet) : m_sheet(sheet)
{
    setTitle(QString::fromUtf8("ﾕｰｻﾞｰ名とﾊﾟｽﾜｰﾄﾞの設定"));
    auto* layout = new QVBoxLayout(this);

    QVBoxLayout* userLayout = group("ﾕｰｻﾞｰ名", this, layout);
    m_userEdit = new QLineEdit(this);
    m_userEdit->setMaxLength(kUserChars);
    userLayout->addWidget(m_userEdit);
    userLayout->addWidget(note("ﾕｰｻﾞｰ名のﾌｫﾙﾀﾞを作成します", this));

    QVBoxLayout* hintLayout = group("連想ｷｰ", this, layout);
    hintLayout->addWidget(note("「ﾊﾟｽﾜｰﾄﾞを忘れてしまった」という人が多いので、まず、あなたにしか意味がわから"
                               "ない「連想ｷｰ」を設定して下さい。このｷｰは誰でも見ることができます。",
                               this));
    hintLayout->addWidget(note("例）一番楽しいことがあった日の出来事。（XXXX年XX月XX日XX時頃）", this));
    hintLayout->addWidget(note("連想ｷｰ（全角で128文字まで）", this));
    m_hintEdit = new QLineEdit(this);
    m_hintEdit->setMaxLength(kHintChars);
    hintLayout->addWidget(m_hintEdit);

    QVBoxLayout* passLayout = group("ﾊﾟｽﾜｰﾄﾞ", this, layout);
    passLayout->addWidget(note("上記「連想ｷｰ」から思い出すことのできる、ﾕｰｻﾞｰﾊﾟｽﾜｰﾄﾞを設定して下さい。"
                               "（半角8～128文字,全角4文字～64文字）",
                               this));
    m_passwordEdit = new QLineEdit(this);
    m_reentryEdit = new QLineEdit(this);
    // Both fields get the same limit and hide their text, so the second entry can hold whatever
    // the first one can.
    for (QLineEdit* edit : {m_passwordEdit, m_reentryEdit}) {
        edit->setMaxLength(kPasswordChars);
        edit->setEchoMode(QLineEdit::Password);
    }
    passLayout->addWidget(note("起動用ﾊﾟｽﾜｰﾄﾞ", this));
    passLayout->addWidget(m_passwordEdit);
    passLayout->addWidget(note("ﾊﾟｽﾜｰﾄﾞ再入力", this));
    passLayout->addWidget(m_reentryEdit);
    passLayout->addWidget(note("ﾊﾟｽﾜｰﾄﾞと連想ｷｰはｿﾌﾄの起動後にも変更できます。", this));
}

// Returns false in every case, so that a check in validatePage can show its message, move the
// focus and keep the page in one return statement.
bool CDlgOpenPass::Refuse(const std::string& cp932Text, QLineEdit* focus)
{
    m_sheet.Prompt().ask({cp932Text, murex::kAppCaption, murex::PromptIcon::None});
    focus->setFocus();
    return false;
}

// The user name becomes a folder: it is checked as one before the password, and no folder exists yet
// when the checks run.
bool CDlgOpenPass::validatePage()
{
    if (m_userEdit->text().isEmpty()) return Refuse(murex::cp932("ﾕｰｻﾞｰ名を入力して下さい"), m_userEdit);
    const auto user = murex::qstringToCp932(m_userEdit->text());
    // Conversion comes first because the check works on CP932 bytes. A name that cannot be
    // converted gets the same message as one that is unsafe as a folder name.
    if (!user || !IsSafeUserName(*user)) return Refuse(UnsafeUserNameMessage(), m_userEdit);

    // The hint is checked together with the two entries, since it must differ from the password.
    const PasswordVerdict verdict =
        CheckNewPassword(m_passwordEdit->text(), m_reentryEdit->text(), m_hintEdit->text());
    if (!verdict.ok) {
        // A hint equal to the password gets its own wording here; other refusals use the message
        // from the verdict.
        if (verdict.focus == PasswordVerdict::Field::Hint && m_hintEdit->text() == m_passwordEdit->text())
            return Refuse(murex::cp932("ﾊﾟｽﾜｰﾄﾞと連想ｷｰは変えて下さい！"), m_hintEdit);
        // The focus goes to the field the verdict blames, and to the first password field when it
        // names neither the hint nor the second entry.
        QLineEdit* focus = verdict.focus == PasswordVerdict::Field::Hint      ? m_hintEdit
                           : verdict.focus == PasswordVerdict::Field::Reentry ? m_reentryEdit
                                                                              : m_passwordEdit;
        return Refuse(verdict.message, focus);
    }

    const std::string folder = UserFolderPath(*user);
    // An empty path, meaning no folder could be derived from the name, is refused like a folder
    // that already exists.
    if (folder.empty() || pathExists(folder)) {
        // The data folder's path is text for the message alone; if CP932 cannot hold it, the
        // message appears without it.
        const std::string appDir = murex::utf8ToCp932(murex::appDataDir()).value_or(std::string());
        return Refuse(
            murex::cp932("このﾕｰｻﾞｰ名のﾌｫﾙﾀﾞはすでに存在します。別のﾕｰｻﾞｰ名にして下さい。\nもしこのﾕｰｻﾞｰを"
                         "削除したい場合は、\n") +
                appDir + murex::cp932("の「") + *user + murex::cp932("」さんのﾌｫﾙﾀﾞを削除して下さい。"),
            m_userEdit);
    }
    // The sheet is written after all checks have passed, so a refused page leaves the values of an
    // earlier pass in place. The last page reads these three when Finish is pressed.
    m_sheet.m_strUser = *user;
    m_sheet.m_strPassword = verdict.password;
    m_sheet.m_strHint = verdict.hint;
    return true;
}

// ---- CDlgOpenKey ----

CDlgOpenKey::CDlgOpenKey(COpenProSeet&)
{
    // This page takes nothing from the sheet and has no checks of its own; the value stays in the
    // box until it is asked for.
    setTitle(QString::fromUtf8("第二鍵"));
    auto* layout = new QVBoxLayout(this);
    m_keyBox = new SecondKeyBox(this);
    layout->addWidget(m_keyBox);
    layout->addStretch(1);
}

// Reads the box at the time of the call, so the result follows later changes and the page must
// still exist.
int CDlgOpenKey::Key() const
{
    return m_keyBox->value();
}
