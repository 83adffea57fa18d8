#include "ui/views/box_icon.h"

#include <QApplication>
#include <QStyle>

#include "core/murex_doc.h"

QIcon BoxIcon(int box)
{
    const QStyle* style = QApplication::style();
    switch (box) {
    case BOX_RECEIVED:
        return style->standardIcon(QStyle::SP_ArrowDown);
    case BOX_SENT:
        return style->standardIcon(QStyle::SP_ArrowUp);
    case BOX_TRASH:
        return style->standardIcon(QStyle::SP_TrashIcon);
    default:
        return style->standardIcon(QStyle::SP_FileIcon);
    }
}
