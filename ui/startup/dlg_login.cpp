/*
 * Lets a user choose a name and prove the password before the program starts. The constructor
 * builds the widgets, fills the list from the folders in the data folder and selects the last
 * login. OnOK and OnShowHint both go through CheckUserFile, which turns the state of the user file
 * into a message, a counted try or a hint. OnNewUser runs the setup wizard and adds its result to
 * the same list. The public members hold the CP932 results for the caller, and the counter of
 * tries lasts as long as the dialog object.
 */
#include "ui/startup/dlg_login.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/murex_doc.h"
#include "core/sound.h"
#include "core/startup_dialogs.h"
#include "core/user_name.h"
#include "platform/app_dir.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "ui/startup/open_pro_sheet.h"
#include "ui/startup/startup_picture.h"
#include "ui/startup/user_file_check.h"

namespace {

constexpr char kSettings[] = "Settings";
constexpr int kPasswordChars = 128;
const QColor kBackground(250, 255, 250);

// The number is added straight after the sentence, so that the three kinds of damaged file can be
// told apart on the screen.
std::string damagedText(const char* code)
{
    return murex::cp932("ﾕｰｻﾞｰ認証に失敗しました。ﾕｰｻﾞｰを削除してください。") + code;
}

// Case-insensitive for the letters of the name; the rest compares byte for byte.
bool beginsWithIgnoringCase(const std::string& name, const std::string& start)
{
    // Compared as Unicode text, because the second byte of a CP932 character can have the value of
    // an ASCII letter and folding single bytes would change it. An empty start would match any
    // name, which is why Preselect returns early for one.
    const QString n = murex::cp932ToDisplay(name), s = murex::cp932ToDisplay(start);
    return n.startsWith(s, Qt::CaseInsensitive);
}

}  // namespace

CDlgLogin::CDlgLogin(CMurexDoc& doc, murex::PromptService& prompt, QWidget* parent)
    : PassViewDialog(doc.Profile(), prompt, parent), m_doc(doc)
{
    setWindowTitle(QString::fromUtf8("Murex21　起動"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeStartupPicture(this), 0, Qt::AlignHCenter);
    // PasswordPair() takes m_pairs[0] as the login password, so a further pair would have to be
    // added after this one.
    PasswordEditPair* pair = AddPair(kPasswordChars);
    layout->addWidget(MakeHideBox(QString::fromUtf8("ﾊﾟｽﾜｰﾄﾞ文字列を隠す（全角は入力できません）")));

    auto* grid = new QGridLayout;
    m_userBox = new QComboBox(this);
    m_userBox->setEditable(false);
    // With this policy the width follows the minimum of 16 characters and not the longest name, so
    // a long user name does not widen the dialog.
    m_userBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_userBox->setMinimumContentsLength(16);
    m_hintButton = new QPushButton(QString::fromUtf8("「連想ｷｰ」の表示"), this);
    m_hintEdit = new QLineEdit(this);
    m_hintEdit->setReadOnly(true);
    grid->addWidget(new QLabel(QString::fromUtf8("ﾕｰｻﾞｰ名"), this), 0, 0);
    grid->addWidget(m_userBox, 0, 1);
    grid->addWidget(m_hintButton, 0, 2);
    grid->addWidget(new QLabel(QString::fromUtf8("ﾊﾟｽﾜｰﾄﾞ"), this), 1, 0);
    grid->addWidget(pair->Widget(), 1, 1, 1, 2);
    grid->addWidget(new QLabel(QString::fromUtf8("連想ｷｰ"), this), 2, 0);
    grid->addWidget(m_hintEdit, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    m_forgotButton = new QPushButton(QString::fromUtf8("起動ﾊﾟｽﾜｰﾄﾞ忘れた"), this);
    m_newUserButton = new QPushButton(QString::fromUtf8("新規ﾕｰｻﾞｰ登録"), this);
    m_loginButton = new QPushButton(QString::fromUtf8("ﾛｸﾞｲﾝ"), this);
    m_cancelButton = new QPushButton(QString::fromUtf8("中止"), this);
    m_loginButton->setDefault(true);
    for (QPushButton* b : {m_forgotButton, m_newUserButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton* b : {m_loginButton, m_cancelButton})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(m_loginButton, &QPushButton::clicked, this, &CDlgLogin::OnOK);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_hintButton, &QPushButton::clicked, this, &CDlgLogin::OnShowHint);
    connect(m_forgotButton, &QPushButton::clicked, this, &CDlgLogin::OnForgotPassword);
    connect(m_newUserButton, &QPushButton::clicked, this, &CDlgLogin::OnNewUser);

    // The list has to be filled before Preselect, which searches the entries of the box. With no
    // last_login stored, nothing is selected and the user must choose.
    ListUsers();
    Preselect(m_doc.Profile().readString(kSettings, "last_login", {}));
    pair->Visible()->setFocus();
}

CDlgLogin::~CDlgLogin() = default;

// Only folders whose names are safe user names in CP932 are users: any other folder could never have
// been made by the wizard, and its name could not be used as one.
void CDlgLogin::ListUsers()
{
    std::vector<std::string> folders;
    m_doc.m_util.ListSubFolders(murex::appDataDir(), folders);
    for (const std::string& folder : folders) {
        // A folder name that CP932 cannot hold gives no value and is passed over.
        const auto name = murex::utf8ToCp932(folder);
        if (name && IsSafeUserName(*name)) AddUser(*name);
    }
}

void CDlgLogin::AddUser(const std::string& cp932User)
{
    // The CP932 bytes travel with the entry as its data. SelectedUser and ListedUsers read them
    // from there, so the name is never converted back from the displayed text.
    m_userBox->addItem(murex::cp932ToDisplay(cp932User), QByteArray::fromStdString(cp932User));
}

std::vector<std::string> CDlgLogin::ListedUsers() const
{
    std::vector<std::string> users;
    for (int i = 0; i < m_userBox->count(); ++i)
        users.push_back(m_userBox->itemData(i).toByteArray().toStdString());
    return users;
}

std::string CDlgLogin::SelectedUser() const
{
    // The index is -1 for an empty list and also after Preselect found no match.
    const int index = m_userBox->currentIndex();
    return index < 0 ? std::string() : m_userBox->itemData(index).toByteArray().toStdString();
}

// The exact name first, so "bob" is not taken for "bobby" listed before it; then the first name
// that begins with it.
void CDlgLogin::Preselect(const std::string& cp932User)
{
    // Qt selects the first entry by itself when it is added to an empty box. Clearing the
    // selection first means that an unknown name leaves no user chosen instead of an unrelated
    // one.
    m_userBox->setCurrentIndex(-1);
    if (cp932User.empty()) return;
    const std::vector<std::string> users = ListedUsers();
    for (std::size_t i = 0; i < users.size(); ++i)
        if (users[i] == cp932User) return m_userBox->setCurrentIndex(static_cast<int>(i));
    for (std::size_t i = 0; i < users.size(); ++i)
        if (beginsWithIgnoringCase(users[i], cp932User))
            return m_userBox->setCurrentIndex(static_cast<int>(i));
}

void CDlgLogin::Tell(const std::string& cp932Text, murex::PromptIcon icon)
{
    m_prompt.ask({cp932Text, murex::kAppCaption, icon});
}

// Runs for the login button and, through the accept() override, for other ways of accepting the
// dialog. A missing user or an unusable password is refused before the file is read and does not
// count as a try.
void CDlgLogin::OnOK()
{
    m_strUser = SelectedUser();
    if (m_strUser.empty()) {
        Tell(murex::cp932("ﾕｰｻﾞｰがいません。新規ﾕｰｻﾞｰを追加してください。"), murex::PromptIcon::Information);
        if (m_doc.Sound()) m_doc.Sound()->Play(SystemSound::Stop);
        m_newUserButton->setFocus();
        return;
    }
    QLineEdit* edit = PasswordPair()->Visible();
    const auto password = murex::qstringToCp932(edit->text());
    if (edit->text().isEmpty() || !password) {
        // A character CP932 cannot hold can never be part of a password the wizard accepted.
        Tell(murex::cp932(edit->text().isEmpty() ? "ﾊﾟｽﾜｰﾄﾞを入力してください。"
                                                 : "ﾊﾟｽﾜｰﾄﾞに使えない文字が含まれています"),
             murex::PromptIcon::Information);
        if (m_doc.Sound()) m_doc.Sound()->Play(SystemSound::Stop);
        edit->setFocus();
        return;
    }
    // Has to be set before the check, because CheckUserFile passes a pointer to this member as the
    // password to compare.
    m_strPassword = *password;
    // The base class is named on purpose: a plain accept() would call the override and so OnOK
    // again. When the check returns false the dialog stays open, unless CheckUserFile has already
    // rejected it.
    if (CheckUserFile(UserFilePath(m_strUser), true)) QDialog::accept();
}

bool CDlgLogin::CheckUserFile(const std::string& path, bool checkPassword)
{
    // A null password asks for the hint alone; this is how OnShowHint reads it without using up a
    // try.
    const UserFileCheck check = CheckUserFileAt(m_doc, path, checkPassword ? &m_strPassword : nullptr);
    switch (check.status) {
    // This case and the three damaged ones return without touching m_nTries or m_strHint.
    case UserFileStatus::CannotOpen:
        Tell(murex::cp932("このﾕｰｻﾞｰ名は正しくありません。"), murex::PromptIcon::Information);
        return false;
    case UserFileStatus::NotUserFile:
        Tell(damagedText("2101"), murex::PromptIcon::None);
        return false;
    case UserFileStatus::OuterDamaged:
        Tell(damagedText("2102"), murex::PromptIcon::None);
        return false;
    case UserFileStatus::InnerDamaged:
        Tell(damagedText("2103"), murex::PromptIcon::None);
        return false;
    // The result is false because no password was accepted, although the hint was read; OnShowHint
    // ignores it.
    case UserFileStatus::HintRead:
        m_strHint = check.hint;
        return false;
    case UserFileStatus::Accepted:
        // The successful try counts too: two wrong passwords and then the right one leave m_nTries
        // at 3.
        ++m_nTries;
        m_strHint = check.hint;
        return true;
    case UserFileStatus::WrongPassword:
        break;
    }
    ++m_nTries;
    m_strHint = check.hint;
    // The fifth wrong password closes the dialog at once, without the question whether to give up.
    if (m_nTries >= kLoginTries) {
        reject();
        return false;
    }
    const murex::Prompt giveUp{murex::cp932("ﾛｸﾞｲﾝﾊﾟｽﾜｰﾄﾞが違います。あきらめますか？"), murex::kAppCaption,
                               murex::PromptIcon::None, murex::PromptButtons::YesNo};
    if (m_prompt.ask(giveUp) == murex::PromptAnswer::Yes) {
        reject();
        return false;
    }
    // After the second wrong password this shows 5 - 2 = 3 tries left.
    Tell(murex::cp932("残りﾁｬﾝｽ　") + std::to_string(kLoginTries - m_nTries) + murex::cp932(" 回です。"),
         murex::PromptIcon::Information);
    return false;
}

void CDlgLogin::OnShowHint()
{
    // Called for its effect on m_strHint.
    CheckUserFile(UserFilePath(SelectedUser()), false);
    m_hintEdit->setText(murex::cp932ToDisplay(m_strHint));
}

void CDlgLogin::OnForgotPassword()
{
    // Two notices and no action: the user has to delete the folder by hand and register again.
    Tell(murex::cp932("ﾕｰｻﾞｰﾊﾟｽﾜｰﾄﾞを忘れた時は、ﾕｰｻﾞｰを削除してもう一度登録して下さい。ﾕｰｻﾞｰを削除すると"
                      "登録ﾌｧｲﾙの情報やﾒｯｾｰｼﾞが失われます。"),
         murex::PromptIcon::None);
    Tell(murex::cp932("ﾕｰｻﾞｰ削除は、ｲﾝｽﾄｰﾙﾌｫﾙﾀﾞの下にあるﾕｰｻﾞｰ名と同じ名前のﾌｫﾙﾀﾞを削除してください"),
         murex::PromptIcon::None);
}

void CDlgLogin::OnNewUser()
{
    COpenProSeet sheet(QString::fromUtf8("ﾕｰｻﾞｰ追加ｳｨｻﾞｰﾄﾞ"), nullptr, 1, m_doc, m_prompt);
    // Must be set before exec(), since the welcome page reads it when it is initialized; 1 selects
    // the text with two steps, without the department.
    sheet.m_nWelcomeChoice = 1;
    const auto outcome = RunWizardUntilDone(
        [&sheet] {
            sheet.exec();
            return sheet.Outcome();
        },
        m_prompt, murex::cp932("ﾕｰｻﾞｰ設定ｳｨｻﾞｰﾄﾞを中止しますか？"));
    // Without an outcome the list, the selection and the displayed hint stay as they were.
    if (!outcome) return;
    m_strUser = outcome->user;
    const std::vector<std::string> users = ListedUsers();
    // A name already in the list is not added a second time.
    if (std::find(users.begin(), users.end(), m_strUser) == users.end()) AddUser(m_strUser);
    Preselect(m_strUser);
    // The hint on display was read for whichever user was selected before.
    m_hintEdit->clear();
    // Stored at once under the new user's name, for bob as "bobsecond_key", so it remains even if
    // the login is then cancelled. Adding a user does not log in: the password still has to pass
    // OnOK.
    m_doc.Profile().writeInt(kSettings, m_strUser + "second_key", outcome->secondKey);
}
