#include "ui/views/box_icon.h"

#include <QApplication>
#include <QStyle>

#include <array>

#include "core/murex_doc.h"
#include "platform/app_dir.h"
#include "ui/common/resource_icon.h"

namespace {

std::array<QIcon, 4> LoadBoxIcons()
{
    std::array<QIcon, 4> icons = {
        ResourceIcon("icon140.png", QStyle::SP_ArrowDown), ResourceIcon("icon141.png", QStyle::SP_ArrowUp),
        ResourceIcon("icon190.png", QStyle::SP_TrashIcon), ResourceIcon("icon193.png", QStyle::SP_FileIcon)};
    // The received box's picture also comes at 32 x 32, for large icons.
    if (const std::string large = murex::findResource("icon140-large.png"); !large.empty())
        icons[BOX_RECEIVED].addFile(QString::fromStdString(large), QSize(32, 32));
    return icons;
}

}  // namespace

QIcon BoxIcon(int box)
{
    // Every row asks, so the files are read once.
    static const std::array<QIcon, 4> icons = LoadBoxIcons();
    if (box < 0 || box >= static_cast<int>(icons.size()))
        return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    return icons[static_cast<std::size_t>(box)];
}
