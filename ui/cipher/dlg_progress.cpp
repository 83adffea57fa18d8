/*
 * Shows the state of a running job and turns attempts to close the window into requests to stop.
 * ShowProgress drives the bar, the percent text and the stop button together; the button, Esc and
 * the close box meet in OnCancel, which calls the function given at construction. None of these
 * paths closes the window, so its owner has to remove it when the job ends.
 */
#include "ui/cipher/dlg_progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

QLineEdit* readOnlyField(QWidget* parent, bool border)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setFrame(border);
    // Without focus the fields look like labels and stay out of the Tab order.
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

QString percentText(int percent)
{
    return QString::number(percent) + QString::fromUtf8("％　終了しました...");
}

}  // namespace

CDlgProgress::CDlgProgress(std::function<void()> cancel, QWidget* parent)
    : QDialog(parent), cancel_(std::move(cancel))
{
    setWindowTitle(QString::fromUtf8("変換中です..."));
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    status_ = readOnlyField(this, false);
    percent_ = readOnlyField(this, false);
    file1_ = readOnlyField(this, true);
    file2_ = readOnlyField(this, true);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    stop_ = new QPushButton(QString::fromUtf8("中止"), this);
    // Keeps Enter from pressing the stop button; the empty accept() covers the dialog's own
    // default action.
    stop_->setAutoDefault(false);
    // Stopping is not possible until the first ShowProgress of 80 or less, or a call of
    // EnableCancel(true).
    stop_->setEnabled(false);
    connect(stop_, &QPushButton::clicked, this, &CDlgProgress::OnCancel);

    auto* grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, 2, 1);
    grid->addWidget(status_, 0, 1, 1, 2);
    grid->addWidget(percent_, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QString::fromUtf8("ﾌｧｲﾙ名"), this), 2, 0);
    grid->addWidget(file1_, 2, 1, 1, 2);
    grid->addWidget(file2_, 3, 1, 1, 2);
    grid->addWidget(progress_, 4, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Murex21 for Windows"), this), 5, 0, 1, 2);
    grid->addWidget(stop_, 5, 2);

    status_->setText(QString::fromUtf8("初期化中"));
    percent_->setText(percentText(0));
    // Comes last because sizeHint() depends on the filled layout. Without a primary screen the
    // placement is left to the window system.
    if (const QScreen* screen = QApplication::primaryScreen())
        setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, sizeHint(), screen->availableGeometry()));
}

void CDlgProgress::EnableCancel(bool enable)
{
    stop_->setEnabled(enable);
}

void CDlgProgress::ShowProgress(int percent)
{
    // At 80 the job can still be stopped, at 81 no longer; a later report of a lower value enables
    // the button again.
    EnableCancel(percent <= 80);
    progress_->setValue(std::clamp(percent, 0, 100));
    percent_->setText(percentText(percent));
}

void CDlgProgress::SetStatus(const QString& text)
{
    status_->setText(text);
}

QString CDlgProgress::StatusText() const
{
    return status_->text();
}
QString CDlgProgress::PercentText() const
{
    return percent_->text();
}
int CDlgProgress::Position() const
{
    return progress_->value();
}
bool CDlgProgress::CancelEnabled() const
{
    return stop_->isEnabled();
}

// The window stays until the job ends; Esc and the close box only ask the job to stop, and only while
// it still can be.
void CDlgProgress::reject()
{
    if (stop_->isEnabled()) OnCancel();
}

void CDlgProgress::closeEvent(QCloseEvent* event)
{
    // The event is refused before reject() runs, so the window stays open even when the request to
    // stop goes out.
    event->ignore();
    reject();
}

void CDlgProgress::OnCancel()
{
    if (cancel_) cancel_();
}
