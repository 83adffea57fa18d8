/*
 * Builds the entry widgets that the password prompts share and, on top of them, the dialog for a
 * new password. A subclass constructor adds its edit pairs first and makes the hide box
 * afterwards, because the box applies the stored setting to the pairs registered by then. OK in
 * CDlgPassword passes the visible texts to CheckNewPassword; a failed verdict becomes a message, a
 * passed one fills m_strPassword and m_strHint. The dialog then closes, or hands the candidate to
 * m_onCandidate and waits for Refuse.
 */
#include "ui/cipher/dlg_password.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/password_rules.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/prompt.h"

namespace {

constexpr char kSettings[] = "Settings";
constexpr char kPassView[] = "pass_view";
// QLineEdit counts UTF-16 units, not CP932 bytes: 128 full-width characters fit in the edit but
// would take 256 bytes, while the label allows 64 of them.
constexpr int kPasswordChars = 128;
// The 128 full-width characters named in the hint label make 256 CP932 bytes; the edit itself
// stops at 256 characters of either width.
constexpr int kHintChars = 256;

}  // namespace

// ---- PasswordEditPair ----

PasswordEditPair::PasswordEditPair(QWidget* parent, int maxChars)
    : m_plain(new QLineEdit(parent)), m_hidden(new QLineEdit(parent)), stack_(new QStackedWidget(parent))
{
    // Both edits need the same limit, since setText cuts a longer text and switching views would
    // otherwise lose characters.
    m_plain->setMaxLength(maxChars);
    m_hidden->setMaxLength(maxChars);
    m_hidden->setEchoMode(QLineEdit::Password);
    stack_->addWidget(m_plain);
    stack_->addWidget(m_hidden);
    stack_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QWidget* PasswordEditPair::Widget() const
{
    return stack_;
}

void PasswordEditPair::SetHidden(bool hidden)
{
    QLineEdit* to = hidden ? m_hidden : m_plain;
    // Text is copied only on a real switch. With "abc" in the plain edit, SetHidden(true) writes
    // "abc" to the password edit and a second call changes nothing. The edit left behind keeps its
    // old text, so read entries through Text() or Visible().
    if (Visible() != to) to->setText(Visible()->text());
    stack_->setCurrentWidget(to);
}

QLineEdit* PasswordEditPair::Visible() const
{
    return static_cast<QLineEdit*>(stack_->currentWidget());
}

QString PasswordEditPair::Text() const
{
    return Visible()->text();
}

// ---- PassViewDialog ----

PassViewDialog::PassViewDialog(murex::Profile& profile, murex::PromptService& prompt, QWidget* parent)
    : QDialog(parent), m_profile(profile), m_prompt(prompt)
{
}

PassViewDialog::~PassViewDialog() = default;

bool PassViewDialog::IsHidden() const
{
    return m_hide && m_hide->isChecked();
}

PasswordEditPair* PassViewDialog::AddPair(int maxChars)
{
    // The vector owns the pair object only; the edits and the stack belong to their Qt parent.
    // Holding pairs by pointer keeps the returned address valid when the vector grows.
    m_pairs.push_back(std::make_unique<PasswordEditPair>(this, maxChars));
    return m_pairs.back().get();
}

QCheckBox* PassViewDialog::MakeHideBox(const QString& text)
{
    m_hide = new QCheckBox(text, this);
    const bool hidden = m_profile.readInt(kSettings, kPassView, 0) != 0;
    m_hide->setChecked(hidden);
    // A pair added after this loop would open plain whatever the setting says, so call AddPair
    // before MakeHideBox, even where the box is laid out above the edits.
    for (const auto& pair : m_pairs)
        pair->SetHidden(hidden);
    // clicked, unlike toggled, is not emitted by setChecked, so applying the stored value never
    // writes it back.
    connect(m_hide, &QCheckBox::clicked, this, &PassViewDialog::OnPassView);
    return m_hide;
}

// The box's own state decides which pair shows; the setting follows it at once, so the next prompt,
// the login and the chat window open the same way.
void PassViewDialog::OnPassView()
{
    const bool hidden = IsHidden();
    m_profile.writeInt(kSettings, kPassView, hidden ? 1 : 0);
    for (const auto& pair : m_pairs)
        pair->SetHidden(hidden);
    if (!m_pairs.empty()) m_pairs.front()->Visible()->setFocus();
}

QLabel* PassViewDialog::WrappedLabel(const char* utf8, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(utf8), parent);
    label->setWordWrap(true);
    return label;
}

QGroupBox* PassViewDialog::MakeHintGroup(const char* exampleUtf8)
{
    auto* hintGroup = new QGroupBox(QString::fromUtf8("連想ｷｰ"), this);
    auto* hintLayout = new QVBoxLayout(hintGroup);
    hintLayout->addWidget(
        WrappedLabel("「ﾊﾟｽﾜｰﾄﾞを忘れてしまった」という人が多いので、まず、あなたにしか意味がわから"
                     "ない「連想ｷｰ」を設定して下さい。このｷｰは誰でも見ることができます。",
                     hintGroup));
    hintLayout->addWidget(WrappedLabel(exampleUtf8, hintGroup));
    hintLayout->addWidget(WrappedLabel("連想ｷｰ（全角で128文字まで）", hintGroup));
    m_hintEdit = new QLineEdit(hintGroup);
    m_hintEdit->setMaxLength(kHintChars);
    hintLayout->addWidget(m_hintEdit);
    return hintGroup;
}

void PassViewDialog::TellVerdict(const PasswordVerdict& verdict, PasswordEditPair* password,
                                 PasswordEditPair* reentry)
{
    // Anything other than Hint or Reentry falls to the password edit. The visible edit of a pair
    // is chosen, because the other one sits hidden in the stack and could not take input.
    QLineEdit* focus = verdict.focus == PasswordVerdict::Field::Hint      ? m_hintEdit
                       : verdict.focus == PasswordVerdict::Field::Reentry ? reentry->Visible()
                                                                          : password->Visible();
    Tell(verdict.message, murex::PromptIcon::None, focus);
}

void PassViewDialog::Tell(const std::string& cp932Text, murex::PromptIcon icon, QLineEdit* focus)
{
    m_prompt.ask({cp932Text, murex::kAppCaption, icon});
    if (focus) focus->setFocus();
}

// ---- CDlgPassword ----

CDlgPassword::CDlgPassword(murex::Profile& profile, murex::PromptService& prompt, QWidget* parent)
    : PassViewDialog(profile, prompt, parent)
{
    setWindowTitle(QString::fromUtf8("ﾊﾟｽﾜｰﾄﾞを入力してください"));
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(MakeHintGroup("例）一番楽しいことがあった日の出来事。（XXXX年XX月XX日XX時頃）"));

    auto* passGroup = new QGroupBox(QString::fromUtf8("ﾊﾟｽﾜｰﾄﾞ"), this);
    auto* passLayout = new QVBoxLayout(passGroup);
    passLayout->addWidget(
        WrappedLabel("上記「連想ｷｰ」から思い出すことのできる、ﾕｰｻﾞｰﾊﾟｽﾜｰﾄﾞを設定して下さい。（半角8～"
                     "128文字,全角4文字～64文字）",
                     passGroup));
    passLayout->addWidget(WrappedLabel("ﾊﾟｽﾜｰﾄﾞ", passGroup));
    // The order of the two AddPair calls matters: PasswordPair() reads m_pairs[0] and
    // ReentryPair() reads m_pairs[1].
    passLayout->addWidget(AddPair(kPasswordChars)->Widget());
    passLayout->addWidget(WrappedLabel("ﾊﾟｽﾜｰﾄﾞ再入力", passGroup));
    passLayout->addWidget(AddPair(kPasswordChars)->Widget());
    layout->addWidget(passGroup);
    layout->addWidget(MakeHideBox(QString::fromUtf8("文字列を隠す（全角ﾊﾟｽﾜｰﾄﾞは使えません）")));

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    buttons->addButton(QString::fromUtf8("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgPassword::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

CDlgPassword::~CDlgPassword() = default;

void CDlgPassword::OnOK()
{
    // accept() leads here too, so a disabled button alone would not keep a second candidate out.
    if (!m_ok->isEnabled()) return;  // a candidate is being judged
    const PasswordVerdict verdict =
        CheckNewPassword(PasswordPair()->Text(), ReentryPair()->Text(), m_hintEdit->text());
    if (!verdict.ok) {
        TellVerdict(verdict, PasswordPair(), ReentryPair());
        return;
    }
    // Stored before the callback runs, because its receiver reads both fields from the dialog.
    m_strPassword = verdict.password;
    m_strHint = verdict.hint;
    if (!m_onCandidate) {
        // The base version is named explicitly; the overridden accept() would call OnOK again.
        QDialog::accept();
        return;
    }
    // Disabled before the call, so that a callback which refuses at once through Refuse still
    // leaves OK enabled.
    m_ok->setEnabled(false);
    m_onCandidate();
}

void CDlgPassword::Refuse(const std::string& cp932Text)
{
    // Undoes the lock set by OnOK. The refused password and hint stay in their fields until the
    // next OK that passes the checks overwrites them.
    m_ok->setEnabled(true);
    Tell(cp932Text, murex::PromptIcon::None, PasswordPair()->Visible());
}
