/*
 * Shows usage tips one at a time and stores the index of the tip on screen, so the next dialog
 * goes on from there. The constructor builds the widgets, loads the stored index and runs
 * ShowNextTip, the same step that the button, Escape and the close box take. Opening the dialog
 * therefore already advances and saves the index. Ending it is left to accept, which first copies
 * the check box into m_bDontShow for the caller to read.
 */
#include "ui/dialogs/dlg_tips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/cp932.h"
#include "platform/profile.h"
#include "ui/startup/startup_picture.h"

namespace {

constexpr const char* kTips[kTipCount] = {
    "Murex21は会社などのﾈｯﾄﾜｰｸでﾒｯｾｰｼﾞを送受信するｿﾌﾄです。",
    "Murex21は進化し続けています。要望があればまた改良します。",
    "画面の上の部分のﾎﾞﾀﾝの名前によく使う言葉を登録できます。",
    "送信先のﾊﾟｿｺﾝが見あたらないときは、ﾒｯｾｰｼﾞの送受信ができません。",
    "ﾎｽﾄ名にｱﾝﾀﾞｰｽｺｱ( _ )を使わないようにしましょう。ﾍﾙﾌﾟ参照。",
    "UFOﾒｯｾｰｼﾞや高速ﾋﾞﾙ建築、ﾎﾞﾀﾝ雪のﾒｯｾｰｼﾞで楽しいﾊﾟｿｺﾝ生活！",
    "ﾒｯｾｰｼﾞを他人に見られないように暗号をかけることができます。",
    "暗号文は、暗号解除でﾊﾟｽﾜｰﾄﾞを入力すると見えるようになります。",
    "右上のﾒｯｾｰｼﾞ送受信ｳｨﾝﾄﾞｩをｸﾘｯｸするとﾒｯｾｰｼﾞを確認することが出来ます。",
    "ﾒｯｾｰｼﾞは返信で返信することができます。",
    "ﾈｯﾄﾜｰｸのﾎﾟｰﾄがぶつかると同じﾎﾟｰﾄを使うｿﾌﾄで競合が起こります。",
    "ﾃﾞｽｸﾄｯﾌﾟﾒﾓは、自分への覚え書きﾒﾓが便利です。",
    "ﾒｯｾｰｼﾞがあるとﾀｽｸﾄﾚｲに「！」が表示されます。",
    "ﾒｯｾｰｼﾞの送信は起動しているMurex21にだけ可能です。",
    "ﾒｯｾｰｼﾞを受信したくない時は忙しいﾓｰﾄﾞに設定しましょう。",
    "「お断りする」ﾎﾞﾀﾝで指定した方からのﾒｯｾｰｼﾞを断ることが可能です。",
    "初期のWindows95をお使いの方はﾍﾙﾌﾟを見て最新ﾓｼﾞｭｰﾙを入手しましょう。",
    "ﾊﾟｿｺﾝの時計が狂っているとおかしな時刻でﾒｯｾｰｼﾞが送信されます。",
    "Murex21の常駐を解除するにはﾀｽｸﾄﾚｲのｱｲｺﾝを右ｸﾘｯｸして選択します。",
    "ﾊﾞｸﾞを見つけましたらぜひ連絡ください。",
};

constexpr int kTipPictureSize = 48;

}  // namespace

std::string TipText(int index)
{
    if (index < 0 || index >= kTipCount) return murex::cp932("最終項目です。");
    return murex::cp932(kTips[index]);
}

int ReadTipNumber(const murex::Profile& profile)
{
    // A stored 500 is cut to 19 and the step that follows wraps to 0; a stored -100 is raised to
    // -21, and the step gives -20, for which TipText has the fallback text.
    return std::clamp(profile.readInt("Settings", "number", -1), -1 - kTipCount, kTipCount - 1);
}

CDlgTips::CDlgTips(murex::Profile& profile, bool dontShow, QWidget* parent)
    : QDialog(parent), m_bDontShow(dontShow), m_strTip(murex::cp932("ﾒｯｾｰｼﾞでMurexの使い方がわかります。")),
      m_profile(profile)
{
    setWindowTitle(QString::fromUtf8("ﾒｯｾｰｼﾞ"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(MakePictureLabel("bitmap177.png", QSize(kTipPictureSize, kTipPictureSize), this), 0,
                   Qt::AlignTop);
    m_tipEdit = new QPlainTextEdit(this);
    m_tipEdit->setReadOnly(true);
    m_tipEdit->setFocusPolicy(Qt::NoFocus);  // Return always reaches "閉じる"
    m_tipEdit->setMinimumSize(330, 60);
    top->addWidget(m_tipEdit, 1);
    layout->addLayout(top);
    auto* bottom = new QHBoxLayout;
    m_dontShowBox = new QCheckBox(QString::fromUtf8("次回からこのﾒｯｾｰｼﾞを表示しない"), this);
    bottom->addWidget(m_dontShowBox);
    bottom->addStretch(1);
    m_next = new QPushButton(QString::fromUtf8("次を表示"), this);
    // An auto-default button with the focus would take Return for itself; without that, Return
    // still goes to the default button.
    m_next->setAutoDefault(false);
    m_close = new QPushButton(QString::fromUtf8("閉じる"), this);
    m_close->setDefault(true);
    bottom->addWidget(m_next);
    bottom->addWidget(m_close);
    layout->addLayout(bottom);
    connect(m_next, &QPushButton::clicked, this, &CDlgTips::ShowNextTip);
    connect(m_close, &QPushButton::clicked, this, &CDlgTips::accept);

    // Loads the tip shown last, one before the one wanted: a missing entry gives -1 and the step
    // makes it 0, a stored 19 steps to 20 and wraps to 0.
    m_nTip = ReadTipNumber(m_profile);
    ShowNextTip();
}

void CDlgTips::ShowNextTip()
{
    if (++m_nTip > kTipCount - 1) m_nTip = 0;
    m_profile.writeInt("Settings", "number", m_nTip);
    m_strTip = TipText(m_nTip);
    m_tipEdit->setPlainText(murex::cp932ToDisplay(m_strTip));
    m_dontShowBox->setChecked(m_bDontShow);
}

void CDlgTips::accept()
{
    m_bDontShow = m_dontShowBox->isChecked();
    QDialog::accept();
}

void CDlgTips::reject()
{
    ShowNextTip();
}

void CDlgTips::closeEvent(QCloseEvent* event)
{
    // QDialog's own handler would call reject and so step a second time.
    event->ignore();
    ShowNextTip();
}
