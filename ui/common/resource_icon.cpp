/*
 * Builds an icon from a picture file or, failing that, from the style's stock icon. A selected
 * picture that is not found is left out, and the ordinary picture then serves for that state too.
 */
#include "ui/common/resource_icon.h"

#include <QApplication>

#include "platform/app_dir.h"

QIcon ResourceIcon(const std::string& file, QStyle::StandardPixmap fallback, const std::string& selectedFile)
{
    const std::string path = murex::findResource(file);
    if (path.empty()) return QApplication::style()->standardIcon(fallback);
    QIcon icon(QString::fromStdString(path));
    if (!selectedFile.empty())
        if (const std::string selected = murex::findResource(selectedFile); !selected.empty())
            icon.addFile(QString::fromStdString(selected), QSize(), QIcon::Selected);
    return icon;
}
