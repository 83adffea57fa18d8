/*
 * Builds the settings pages and moves values between their widgets and a SystemSettings. Load()
 * fills the widgets, the user edits them, and Save() writes back only the fields its page owns, so
 * several pages can save into the same structure in turn. A page that can refuse input checks all
 * of it before it writes the first field, which leaves the structure unchanged on a refusal. The
 * autostart box stands outside this path: it is read from the system and acts at the click.
 */
#include "ui/settings/sys_pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "platform/cp932.h"
#include "platform/host_name.h"
#include "platform/number_text.h"
#include "platform/prompt.h"
#include "ui/common/autostart_check.h"
#include "ui/common/second_key_box.h"

namespace {

QGroupBox* Group(const char* title, QWidget* parent)
{
    return new QGroupBox(QString::fromUtf8(title), parent);
}

QLabel* Note(const char* text, QWidget* parent, bool wrap = false)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(wrap);
    return label;
}

// Nine characters keep any typed number below the 32-bit limit of 2147483647. Letters can still be
// entered, so the content is checked by RangedValue() when the page is saved.
QLineEdit* NumberEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(9);
    edit->setFixedWidth(70);
    return edit;
}

QLineEdit* ShowEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

// An edit's whole number within min to max; otherwise the user is told the bounds and the focus goes
// back to the edit.
std::optional<int> RangedValue(QLineEdit* edit, int min, int max, murex::PromptService& prompt)
{
    // Blanks around the number are dropped and both bounds are allowed: with 1 to 99, the text "
    // 99 " gives 99, while 100 gets the message that names the bounds.
    const std::string text = edit->text().trimmed().toStdString();
    const std::optional<std::int32_t> value = murex::parseInt32(text);
    std::string message;
    if (!value)
        message = murex::cp932("整数を入力してください。");
    else if (*value < min || *value > max)
        message = std::to_string(min) + murex::cp932(" から ") + std::to_string(max) +
                  murex::cp932(" までの整数を入力してください。");
    // No message means that value holds a number within the bounds, so it can be dereferenced.
    if (message.empty()) return *value;
    prompt.tell(message, murex::PromptIcon::Warning);
    // After the message the whole text is selected, so the next key typed replaces the bad value.
    edit->setFocus();
    edit->selectAll();
    return std::nullopt;
}

void SetNumber(QLineEdit* edit, int value)
{
    edit->setText(QString::number(value));
}

QColor ToQColor(DocColor c)
{
    return QColor(c.red, c.green, c.blue);
}

}  // namespace

const char* YesNoText(bool on)
{
    return on ? "はい" : "いいえ";
}

ColorSwatch::ColorSwatch(QWidget* parent) : QLabel(QString::fromUtf8("ﾌｫﾝﾄの色です"), parent)
{
    // Without this the label would not paint its own background, and the Window colour set in
    // SetColor() would not show.
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    setMinimumSize(110, 22);
    SetColor({});
}

// Text and ground in the one colour: the field shows the colour alone.
void ColorSwatch::SetColor(DocColor color)
{
    // The colour is kept beside the palette because Color() returns this member, and the pages
    // save or pass on what it returns.
    m_color = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(color));
    p.setColor(QPalette::WindowText, ToQColor(color));
    setPalette(p);
    update();
}

// ---- 基本設定 ----

CDlgSysNomal::CDlgSysNomal(murex::PromptService& prompt, ColorChooser chooseColor, QWidget* parent)
    : SysPage(parent), m_prompt(prompt), m_chooseColor(std::move(chooseColor))
{
    auto* layout = new QVBoxLayout(this);
    QGroupBox* basic = Group("基本動作の設定", this);
    auto* basicLayout = new QVBoxLayout(basic);
    m_trayBox = new QCheckBox(QString::fromUtf8("起動時はﾄﾚｲの中に入れる"), basic);
    m_listBox = new QCheckBox(QString::fromUtf8("起動時の接続一覧ﾀﾞｲｱﾛｸﾞの表示"), basic);
    m_topBox = new QCheckBox(QString::fromUtf8("常に手前に表示"), basic);
    m_runBox = new QCheckBox(QString::fromUtf8("ｺﾝﾋﾟｭｰﾀｰの起動時にMurex21も起動する"), basic);
    for (QCheckBox* box : {m_trayBox, m_listBox, m_topBox, m_runBox})
        basicLayout->addWidget(box);
    layout->addWidget(basic);

    QGroupBox* net = Group("ﾈｯﾄﾜｰｸの動作設定", this);
    auto* netLayout = new QGridLayout(net);
    m_triesEdit = NumberEdit(net);
    m_waitEdit = NumberEdit(net);
    netLayout->addWidget(Note("接続ﾘﾄﾗｲ回数", net), 0, 0);
    netLayout->addWidget(m_triesEdit, 0, 1);
    netLayout->addWidget(Note("回", net), 0, 2);
    netLayout->addWidget(Note("接続ﾘﾄﾗｲ待機時間", net), 1, 0);
    netLayout->addWidget(m_waitEdit, 1, 1);
    netLayout->addWidget(Note("秒", net), 1, 2);
    netLayout->setColumnStretch(3, 1);
    layout->addWidget(net);

    QGroupBox* presence = Group("自動検出ﾃﾞｰﾀﾍﾞｰｽの更新", this);
    auto* presenceLayout = new QGridLayout(presence);
    m_jidouBox = new QCheckBox(QString::fromUtf8("ﾈｯﾄﾜｰｸの渋滞が恐いから自動検出は起動後一回にする"), presence);
    m_intervalEdit = NumberEdit(presence);
    presenceLayout->addWidget(m_jidouBox, 0, 0, 1, 4);
    presenceLayout->addWidget(Note("自動検出ﾃﾞｰﾀﾍﾞｰｽを更新する間隔", presence), 1, 0);
    presenceLayout->addWidget(m_intervalEdit, 1, 1);
    presenceLayout->addWidget(Note("秒", presence), 1, 2);
    presenceLayout->addWidget(Note("標準で 120秒（2分）", presence), 1, 3);
    presenceLayout->setColumnStretch(4, 1);
    layout->addWidget(presence);

    QGroupBox* back = Group("背景色", this);
    auto* backLayout = new QHBoxLayout(back);
    m_swatch = new ColorSwatch(back);
    m_colorButton = new QPushButton(QString::fromUtf8("変更"), back);
    backLayout->addWidget(m_swatch);
    backLayout->addWidget(m_colorButton);
    backLayout->addStretch(1);
    layout->addWidget(back);
    layout->addStretch(1);

    // clicked is emitted for the user's clicks and not for setChecked(), so filling the page in
    // Load() does not change the autostart entry.
    connect(m_runBox, &QCheckBox::clicked, this, &CDlgSysNomal::OnCheckRunAtLogon);
    connect(m_jidouBox, &QCheckBox::clicked, this, &CDlgSysNomal::OnCheckJidou);
    connect(m_colorButton, &QPushButton::clicked, this, &CDlgSysNomal::OnButtonColor);
}

void CDlgSysNomal::Load(const SystemSettings& v)
{
    // Any value other than 0 checks a box, but Save() writes back 1 or 0: a stored 5 comes back as
    // 1.
    m_trayBox->setChecked(v.naka != 0);
    m_listBox->setChecked(v.itiran != 0);
    m_topBox->setChecked(v.temae != 0);
    m_jidouBox->setChecked(v.jidou != 0);
    SetNumber(m_intervalEdit, v.interval);
    SetNumber(m_triesEdit, v.tries);
    SetNumber(m_waitEdit, v.wait);
    m_swatch->SetColor(v.back);
    // The state comes from the system and not from the settings, so a change made elsewhere is
    // shown correctly.
    m_runBox->setChecked(IsAutostartOn());
    // setChecked() above emits no clicked signal, so the interval field has to be enabled or
    // greyed by hand to match the box.
    OnCheckJidou();
}

bool CDlgSysNomal::Save(SystemSettings& v)
{
    // The three numbers are read first, and the first bad one ends the call, so the user gets one
    // message at a time and v is still as it was.
    const auto interval = RangedValue(m_intervalEdit, kIntervalMin, kIntervalMax, m_prompt);
    if (!interval) return false;
    const auto tries = RangedValue(m_triesEdit, kTriesMin, kTriesMax, m_prompt);
    if (!tries) return false;
    const auto wait = RangedValue(m_waitEdit, kWaitMin, kWaitMax, m_prompt);
    if (!wait) return false;
    v.interval = *interval;
    v.tries = *tries;
    v.wait = *wait;
    v.naka = m_trayBox->isChecked() ? 1 : 0;
    v.itiran = m_listBox->isChecked() ? 1 : 0;
    v.temae = m_topBox->isChecked() ? 1 : 0;
    v.jidou = m_jidouBox->isChecked() ? 1 : 0;
    v.back = m_swatch->Color();
    return true;
}

// Written at the click; cancelling the sheet does not take it back.
void CDlgSysNomal::OnCheckRunAtLogon()
{
    ApplyAutostartCheck(m_runBox, m_prompt);
}

void CDlgSysNomal::OnCheckJidou()
{
    // A greyed field keeps its text, so the interval is still there when the box is cleared again.
    m_intervalEdit->setEnabled(!m_jidouBox->isChecked());
}

void CDlgSysNomal::OnButtonColor()
{
    // The chooser starts from the colour shown, and a cancelled choice leaves it alone. The new
    // colour reaches the settings only through Save().
    if (const auto chosen = m_chooseColor(m_swatch->Color(), this)) m_swatch->SetColor(*chosen);
}

// ---- 暗号 ----

CDlgSysLevel::CDlgSysLevel(QWidget* parent) : SysPage(parent), m_share(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    QGroupBox* box = Group("暗号計算のﾊﾟｿｺﾝ占有率", this);
    auto* boxLayout = new QVBoxLayout(box);
    // The ids 0, 1 and 2 follow the order of the texts and are what is stored in cpu, so
    // reordering the texts would change the meaning of settings already stored.
    int id = 0;
    for (const char* text : {"ﾊﾟｿｺﾝの能力を全て使う", "中間", "他のｿﾌﾄに迷惑をかけない"}) {
        auto* radio = new QRadioButton(QString::fromUtf8(text), box);
        m_share->addButton(radio, id++);
        boxLayout->addWidget(radio);
    }
    layout->addWidget(box);
    layout->addStretch(1);
}

void CDlgSysLevel::Load(const SystemSettings& v)
{
    // button() returns null for an id the group does not have, so an unknown stored value checks
    // nothing instead of failing.
    if (QAbstractButton* radio = m_share->button(v.cpu)) radio->setChecked(true);
}

bool CDlgSysLevel::Save(SystemSettings& v)
{
    // checkedId() is -1 when no radio is checked. The value in v is then kept, so an unknown one
    // survives an untouched page.
    if (m_share->checkedId() >= 0) v.cpu = m_share->checkedId();
    return true;
}

// ---- ﾈｯﾄﾜｰｸの設定 ----

CDlgSysNetwork::CDlgSysNetwork(murex::PromptService& prompt, QWidget* parent)
    : SysPage(parent), m_ports(new QButtonGroup(this)), m_prompt(prompt)
{
    auto* layout = new QVBoxLayout(this);
    QGroupBox* who = Group("所属する部署ｸﾞﾙｰﾌﾟとｺﾝﾋﾟｭｰﾀｰ名の確認", this);
    auto* whoLayout = new QVBoxLayout(who);
    whoLayout->addWidget(Note("あなたの部署は？このｸﾞﾙｰﾌﾟで分別されます。", who));
    m_groupEdit = new QLineEdit(who);
    m_groupEdit->setMaxLength(kGroupMaxChars);
    whoLayout->addWidget(m_groupEdit);
    whoLayout->addWidget(Note("ｺﾝﾋﾟｭｰﾀｰ名の確認にどうぞ", who));
    m_hostEdit = ShowEdit(who);
    whoLayout->addWidget(m_hostEdit);
    layout->addWidget(who);

    QGroupBox* port = Group("ﾈｯﾄﾜｰｸ識別の最初のﾎﾟｰﾄ番号（管理者以外は変更しないでください）", this);
    auto* portLayout = new QVBoxLayout(port);
    portLayout->addWidget(Note("2100 , 2101 , 2102 , 2103 , 2104 , 2105のように連続 6ポート占有します", port));
    auto* grid = new QGridLayout;
    // The radio's id is its index in kPortChoices, which PortOfChoice() turns back into a port.
    // The label spans the six ports in use, so 2100 reads 2100～2105, and the radios fill rows of
    // three: index 4 goes to row 1, column 1.
    for (int i = 0; i < static_cast<int>(kPortChoices.size()); ++i) {
        const int first = kPortChoices[static_cast<std::size_t>(i)];
        auto* radio = new QRadioButton(QString::number(first) + QString::fromUtf8("～") + QString::number(first + 5),
                                       port);
        m_ports->addButton(radio, i);
        grid->addWidget(radio, i / 3, i % 3);
    }
    portLayout->addLayout(grid);
    portLayout->addWidget(Note("同じﾎﾟｰﾄに設定したMurex21とﾒｯｾｰｼﾞの送受信ができます", port));
    portLayout->addWidget(Note("→　ﾎﾟｰﾄの変更は再起動後に有効になります。", port));
    layout->addWidget(port);
    layout->addStretch(1);
    // m_nPort changes only when the user clicks a radio; checking one from code in Load() does not
    // emit idClicked.
    connect(m_ports, &QButtonGroup::idClicked, this, [this](int choice) { m_nPort = PortOfChoice(choice); });
}

void CDlgSysNetwork::ShowComputerName()
{
    const std::string host = murex::localHostName();
    // An empty name is taken as a failed lookup and shown as an error text. The field is for
    // reading only and Save() does not use it.
    m_hostEdit->setText(host.empty() ? QString::fromUtf8("ｴﾗｰ") : murex::cp932ToDisplay(host));
}

// A port that is none of the six checks no radio and stays what it was unless one is picked.
void CDlgSysNetwork::Load(const SystemSettings& v)
{
    // A longer group stored by the wizard or by hand is shown whole: cutting it here would move this
    // computer to another department the next time the sheet is left with OK.
    const QString group = murex::cp932ToDisplay(v.group);
    // The limit has to be raised before setText(), which cuts text to the current maximum. If
    // kGroupMaxChars were 20, a group of 26 characters would raise it to 26 and one of 5 would
    // leave it at 20.
    m_groupEdit->setMaxLength(std::max(kGroupMaxChars, static_cast<int>(group.size())));
    m_groupEdit->setText(group);
    m_nPort = v.port;
    // An exclusive group does not let its checked radio be unchecked, so exclusivity is lifted
    // while all are cleared. Otherwise the radio of an earlier Load() could stay checked beside a
    // port that is not in the list.
    m_ports->setExclusive(false);
    for (QAbstractButton* radio : m_ports->buttons())
        radio->setChecked(false);
    m_ports->setExclusive(true);
    if (const auto choice = PortChoiceOf(v.port)) m_ports->button(*choice)->setChecked(true);
    ShowComputerName();
}

// An empty group would make this instance invisible to every peer, so it is refused.
bool CDlgSysNetwork::Save(SystemSettings& v)
{
    // The conversion gives no value when a character does not exist in CP932, which gets a message
    // of its own, apart from the one for an empty name.
    const auto group = murex::qstringToCp932(m_groupEdit->text());
    std::string refusal;
    if (!group)
        refusal = murex::cp932("部署名に使えない文字が含まれています");
    else if (group->empty())
        refusal = murex::cp932("部署名を入力して下さい。");
    if (!refusal.empty()) {
        m_prompt.tell(refusal, murex::PromptIcon::Warning);
        m_groupEdit->setFocus();
        return false;
    }
    v.group = *group;
    // Taken from m_nPort and not from the checked radio, so a port outside the list is written
    // back unchanged.
    v.port = m_nPort;
    return true;
}

// ---- 表示設定 ----

CDlgSysView::CDlgSysView(ColorChooser chooseColor, FontChooser chooseFont, QWidget* parent)
    : SysPage(parent), m_chooseColor(std::move(chooseColor)), m_chooseFont(std::move(chooseFont))
{
    auto* layout = new QVBoxLayout(this);
    QGroupBox* box = Group("ﾌｫﾝﾄの設定", this);
    auto* grid = new QGridLayout(box);
    // The font fields are read-only; the values change through the two buttons, which edit m_font
    // and then call Show().
    m_faceEdit = ShowEdit(box);
    m_sizeEdit = ShowEdit(box);
    m_boldEdit = ShowEdit(box);
    m_italicEdit = ShowEdit(box);
    m_underEdit = ShowEdit(box);
    m_strikeEdit = ShowEdit(box);
    m_swatch = new ColorSwatch(box);
    m_colorButton = new QPushButton(QString::fromUtf8("変更"), box);
    m_fontButton = new QPushButton(QString::fromUtf8("ﾌｫﾝﾄの選択"), box);
    grid->addWidget(Note("ﾌｫﾝﾄ名", box), 0, 0);
    grid->addWidget(m_faceEdit, 0, 1, 1, 3);
    grid->addWidget(Note("ﾌｫﾝﾄｻｲｽﾞ", box), 1, 0);
    grid->addWidget(m_sizeEdit, 1, 1);
    grid->addWidget(Note("ﾌｫﾝﾄ色", box), 2, 0);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(m_swatch);
    colorRow->addWidget(m_colorButton);
    colorRow->addStretch(1);
    grid->addLayout(colorRow, 2, 1, 1, 3);
    grid->addWidget(Note("ﾒｯｾｰｼﾞ作成ｳｨﾝﾄﾞｩに適用されます。", box), 3, 1, 1, 3);
    grid->addWidget(Note("太字", box), 4, 0);
    grid->addWidget(m_boldEdit, 4, 1);
    grid->addWidget(Note("斜体", box), 4, 2);
    grid->addWidget(m_italicEdit, 4, 3);
    grid->addWidget(Note("下線", box), 5, 0);
    grid->addWidget(m_underEdit, 5, 1);
    grid->addWidget(Note("取り消し線", box), 5, 2);
    grid->addWidget(m_strikeEdit, 5, 3);
    grid->addWidget(m_fontButton, 6, 3);
    layout->addWidget(box);
    layout->addStretch(1);
    connect(m_fontButton, &QPushButton::clicked, this, &CDlgSysView::OnButtonFont);
    connect(m_colorButton, &QPushButton::clicked, this, &CDlgSysView::OnButtonColor);
}

void CDlgSysView::Load(const SystemSettings& v)
{
    // The whole structure is copied, but only its font and text colour fields are used from here
    // on.
    m_font = v;
    Show();
}

bool CDlgSysView::Save(SystemSettings& v)
{
    // Copied field by field on purpose: assigning all of m_font would overwrite what the other
    // pages have saved into v with the values from the time of Load().
    v.faceName = m_font.faceName;
    v.points = m_font.points;
    v.text = m_font.text;
    v.weight = m_font.weight;
    v.italic = m_font.italic;
    v.underline = m_font.underline;
    v.strikeOut = m_font.strikeOut;
    return true;
}

void CDlgSysView::Show()
{
    m_faceEdit->setText(murex::cp932ToDisplay(m_font.faceName));
    SetNumber(m_sizeEdit, m_font.points);
    // Only a weight equal to kWeightBold reads はい; a lighter or a heavier one reads いいえ, though
    // Save() still keeps the exact number.
    m_boldEdit->setText(QString::fromUtf8(YesNoText(m_font.weight == kWeightBold)));
    m_italicEdit->setText(QString::fromUtf8(YesNoText(m_font.italic == 1)));
    m_underEdit->setText(QString::fromUtf8(YesNoText(m_font.underline == 1)));
    m_strikeEdit->setText(QString::fromUtf8(YesNoText(m_font.strikeOut == 1)));
    m_swatch->SetColor(m_font.text);
}

void CDlgSysView::OnButtonFont()
{
    // The chooser works in tenths of a point, so 12 points go in as 120. The text colour is passed
    // beside the font, as ChosenFont is built here without one.
    const ChosenFont start{m_font.faceName, m_font.points * 10, m_font.weight, m_font.italic != 0,
                           m_font.underline != 0, m_font.strikeOut != 0};
    // Nothing changes on a cancel. Otherwise m_font is updated first and Show() then redraws every
    // field from it, so the fields and the values to be saved agree.
    if (const auto chosen = m_chooseFont(start, m_font.text, this)) {
        m_font.TakeFont(*chosen);
        Show();
    }
}

void CDlgSysView::OnButtonColor()
{
    if (const auto chosen = m_chooseColor(m_font.text, this)) {
        // Only the copy in m_font changes here; the sheet's values follow when the page is saved.
        m_font.text = *chosen;
        Show();
    }
}

// ---- 第二鍵 ----

CDlgSysKey::CDlgSysKey(QWidget* parent) : SysPage(parent), m_key(new SecondKeyBox(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_key);
    layout->addStretch(1);
}

void CDlgSysKey::Load(const SystemSettings& v)
{
    m_key->setValue(v.secondKey);
}

bool CDlgSysKey::Save(SystemSettings& v)
{
    // The value is taken as the box gives it, and this page does not refuse.
    v.secondKey = m_key->value();
    return true;
}
