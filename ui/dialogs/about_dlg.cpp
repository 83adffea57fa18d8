/*
 * Assembles the version box from top to bottom: picture, program version, cipher library version
 * and OK button. The library's text is fetched first, because the label built later shows
 * m_strVersion.
 */
#include "ui/dialogs/about_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/startup/startup_picture.h"
#include "veilcode/cipher.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    {
        // The inner block destroys the cipher object as soon as its version text has been copied
        // out.
        CCipher cipher;
        cipher.GetVersion(m_strVersion);
    }
    setWindowTitle(QString::fromUtf8("ﾊﾞｰｼﾞｮﾝ情報"));
    // The dialog and its texts share one ground.
    QPalette ground = palette();
    ground.setColor(QPalette::Window, QColor(kAboutRed, kAboutGreen, kAboutBlue));
    setPalette(ground);
    // Without this the widget need not paint the palette's Window colour itself.
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeStartupPicture(this), 0, Qt::AlignHCenter);
    auto* software = new QLabel(QString::fromUtf8(kSoftwareVersionText), this);
    layout->addWidget(software, 0, Qt::AlignHCenter);
    m_versionLabel = new QLabel(QString::fromStdString(m_strVersion), this);
    layout->addWidget(m_versionLabel, 0, Qt::AlignHCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}
