/*
 * Shows the sender and subject of one message in a small dialog and passes its confirmation to the
 * owner. The constructor builds the layout with empty fields, and Open fills them from m_msg
 * before showing the window. Confirming does not close the dialog here; that is left to the owner,
 * which must therefore be set in the services.
 */
#include "ui/arrival/dlg_arrived.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/msg_codes.h"
#include "platform/cp932.h"

namespace {

constexpr int kIconSize = 32;

QLineEdit* ReadOnlyEdit(const char* id, QWidget* parent)
{
    // The parent owns the edit. Its object name is the control id, by which it can be looked up.
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(id);
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

CDlgArrived::CDlgArrived(const ArrivalServices& services, const CMsg& msg)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_services(services),
      m_msg(msg),
      m_from(ReadOnlyEdit("1015", this)),
      m_subject(ReadOnlyEdit("1087", this)),
      m_ok(new QPushButton(QString::fromUtf8("確認"), this))
{
    setWindowTitle(QString::fromUtf8("ﾒｯｾｰｼﾞが届きました！"));
    // As the default button it also takes Enter, so key and click both end in accept.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &CDlgArrived::accept);

    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(kIconSize, kIconSize));
    icon->setFixedSize(kIconSize, kIconSize);
    auto* grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(new QLabel(QString::fromUtf8("差出人"), this), 0, 1);
    grid->addWidget(m_from, 0, 2);
    grid->addWidget(new QLabel(QString::fromUtf8("件名"), this), 1, 1);
    grid->addWidget(m_subject, 1, 2);
    // Spans the icon and label columns, leaving the third column of that row to the button.
    grid->addWidget(new QLabel(QStringLiteral("Murex21"), this), 2, 0, 1, 2);
    grid->addWidget(m_ok, 2, 2, Qt::AlignRight);
    // Extra width goes to the column with the two edits.
    grid->setColumnStretch(2, 1);
    // The size of the original template: 278 x 91 dialog units of its 9-point face.
    resize(417, 137);
}

void CDlgArrived::Open()
{
    // The message holds CP932 bytes, which must be converted before Qt can show them.
    m_from->setText(murex::cp932ToDisplay(m_msg.m_strFrom));
    m_subject->setText(murex::cp932ToDisplay(m_msg.m_strSubject));
    show();
    raise();
    activateWindow();
}

void CDlgArrived::accept()
{
    // QDialog::accept is not called, so the dialog stays visible until the owner acts on the
    // request.
    m_services.owner->RequestClose(MSGKIND_NORMAL, m_msg);
}
