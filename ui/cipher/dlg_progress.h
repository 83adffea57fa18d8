// The small modeless window "変換中です..." shown while a cipher job of the main view runs: a bar from
// 0 to 100, a status text, a percent text and the button "中止", which asks the job to stop.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class CDlgProgress : public QDialog {
    Q_OBJECT
public:
    // cancel is called for every press of "中止" (and Esc or the close box while it is enabled).
    explicit CDlgProgress(std::function<void()> cancel, QWidget* parent = nullptr);

    void EnableCancel(bool enable);
    // The main view's report of a job's progress: the bar, the percent text, and "中止" only up to 80.
    void ShowProgress(int percent);
    void SetStatus(const QString& text);

    QString StatusText() const;
    QString PercentText() const;
    int Position() const;
    bool CancelEnabled() const;

protected:
    void accept() override {}  // Enter does nothing
    void reject() override;    // Esc and the close box
    void closeEvent(QCloseEvent* event) override;

private:
    void OnCancel();

    std::function<void()> cancel_;
    QProgressBar* progress_;
    QLineEdit* status_;
    QLineEdit* percent_;
    QLineEdit* file1_;
    QLineEdit* file2_;
    QPushButton* stop_;
};
