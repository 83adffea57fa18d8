// The three views of the main window's lower rows (tree | list over text) on one document, shown
// in a window of their own; they register themselves with the document in the frame's order.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/murex_doc.h"
#include "platform/cp932.h"
#include "ui/views/list_view.h"
#include "ui/views/row_drag.h"
#include "ui/views/text_view.h"
#include "ui/views/tree_view.h"

namespace murex::test {

struct ViewsRig {
    CMurexDoc& doc;
    RowDrag drag;
    QSplitter window{Qt::Vertical};
    QSplitter* middle = new QSplitter(Qt::Horizontal, &window);
    CMurexTreeView* tree = new CMurexTreeView(doc, drag, middle);
    std::map<int, std::string> status;
    CMurexListView* list =
        new CMurexListView(doc, drag, [this](int pane, const std::string& text) { status[pane] = text; }, middle);
    CMurexTextView* text = new CMurexTextView(doc, 1, &window);

    explicit ViewsRig(CMurexDoc& d, QSize size = {640, 400}) : doc(d)
    {
        middle->setSizes({size.width() / 4, size.width() * 3 / 4});
        window.resize(size);
        window.show();
        list->OnInitialUpdate();
        tree->OnInitialUpdate();
    }

    QTreeWidgetItem* Row(int row) const { return list->topLevelItem(row); }
    std::string State(int row) const { return *murex::qstringToCp932(Row(row)->text(3)); }
    bool Bold(int row) const { return Row(row)->font(0).bold(); }
    // Selects the row as a click would.
    void Select(int row) { list->setCurrentItem(Row(row)); }
    void ShowBox(int box) { tree->setCurrentItem(tree->ItemOf(CMurexDoc::BoxName(box))); }
    QString Text() const { return text->toPlainText(); }
};

// Puts the box tree's and the message list's drawn pictures into folder, where the program looks first.
inline void InstallBoxPictures(const std::string& folder)
{
    for (const char* name : {"bitmap181.png", "bitmap182.png", "bitmap183.png", "bitmap184.png", "icon140.png",
                             "icon140-large.png", "icon141.png", "icon190.png", "icon193.png"})
        std::filesystem::copy_file(std::string(MUREX_RES_DIR) + "/" + name, folder + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
}

inline void SendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

}  // namespace murex::test
