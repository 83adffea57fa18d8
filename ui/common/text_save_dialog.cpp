/*
 * Gets the path for saving a text, from the chooser if one is given and otherwise from a dialog. A
 * name typed without an extension gets .txt as its suffix.
 */
#include "ui/common/text_save_dialog.h"

#include <QFile>
#include <QFileDialog>

std::string ChooseTextSaveFile(QWidget* parent, const TextSaveChooser& chooser)
{
    if (chooser) return chooser();
    QFileDialog dialog(parent, QString::fromUtf8("名前を付けて保存"), QStringLiteral("*.txt"),
                       QString::fromUtf8("ﾃｷｽﾄﾌｧｲﾙ(*.txt);;全ﾌｧｲﾙ(*.*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}
