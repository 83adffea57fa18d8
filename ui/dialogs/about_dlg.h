// The version box "ﾊﾞｰｼﾞｮﾝ情報": the program's picture and version, and the version text of the
// cipher library, on a pale green ground.
#pragma once

#include <QDialog>

#include <string>

class QLabel;

// The program's version line.
inline constexpr char kSoftwareVersionText[] = "ｿﾌﾄｳｪｱﾊﾞｰｼﾞｮﾝ　4.0";

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    std::string m_strVersion;  // the cipher library's version text
    QLabel* VersionLabel() const { return m_versionLabel; }

private:
    QLabel* m_versionLabel;
};

// The ground colour of the box.
inline constexpr int kAboutRed = 250, kAboutGreen = 255, kAboutBlue = 250;
