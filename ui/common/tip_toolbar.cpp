/*
 * Fills a toolbar with buttons cut from one picture strip and reports each click as
 * commandTriggered with the button's command id. LoadToolBar checks the strip and stores it, then
 * SetButtons builds the items from it. Ids, actions and image indexes are kept in three lists with
 * one entry per item, so an index found in one is valid in the others.
 */
#include "ui/common/tip_toolbar.h"

#include <QPainter>
#include <QToolButton>

#include "platform/app_dir.h"
#include "platform/cp932.h"

namespace {

// A separator of a fixed width: a groove down its middle.
class SeparatorGap : public QWidget {
public:
    explicit SeparatorGap(QWidget* parent) : QWidget(parent) { setFixedWidth(kToolBarSeparatorWidth); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // At a width of 8 the dark line is drawn at x = 3 and the light one at x = 4, which
        // together look like a groove; both leave two pixels free at the top and bottom.
        const int x = width() / 2 - 1;
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(x, 2, x, height() - 3);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(x + 1, 2, x + 1, height() - 3);
    }
};

}  // namespace

CTipToolBarCtrl::CTipToolBarCtrl(std::function<std::string(int)> strings, QWidget* parent)
    : QToolBar(parent), m_strings(std::move(strings))
{
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setIconSize(m_imageSize);
}

bool CTipToolBarCtrl::LoadToolBar(const ToolBarResource& resource)
{
    const std::string path = murex::findResource("bitmap" + std::to_string(resource.id) + ".png");
    return LoadToolBar(resource, path.empty() ? QPixmap() : QPixmap(QString::fromStdString(path)));
}

bool CTipToolBarCtrl::LoadToolBar(const ToolBarResource& resource, const QPixmap& strip)
{
    int buttons = 0;
    // Separators use no image, so only ids other than 0 count. Items 5, 0, 6 with images 16 pixels
    // wide need a strip of at least 32 pixels.
    for (int id : resource.items)
        buttons += id != 0;
    // Tested before any member changes, so a refused strip leaves the present buttons alone.
    if (strip.isNull() || resource.imageWidth <= 0 || resource.imageHeight <= 0 ||
        strip.width() < buttons * resource.imageWidth || strip.height() < resource.imageHeight)
        return false;
    // The strip and the image size must be set before SetButtons, which cuts the button images
    // with them.
    m_strip = strip;
    m_imageSize = QSize(resource.imageWidth, resource.imageHeight);
    if (!SetButtons(&resource.items, static_cast<int>(resource.items.size()))) return false;
    setIconSize(m_imageSize);
    // The button is 7 pixels larger than its image each way, so 16 x 15 gives 23 x 22. The cast
    // below passes over the separators, which keep their own width.
    const QSize button = m_imageSize + QSize(7, 7);
    for (QAction* action : m_actions)
        if (QWidget* w = widgetForAction(action); w && qobject_cast<QToolButton*>(w)) w->setFixedSize(button);
    return true;
}

QIcon CTipToolBarCtrl::ButtonImage(int index) const
{
    if (m_strip.isNull()) return {};
    return QIcon(m_strip.copy(index * m_imageSize.width(), 0, m_imageSize.width(), m_imageSize.height()));
}

bool CTipToolBarCtrl::SetButtons(const std::vector<int>* ids, int count)
{
    // The lists are emptied together with the toolbar, or they would still name items that it no
    // longer shows.
    clear();
    m_items.clear();
    m_actions.clear();
    m_images.clear();
    if (count < 0) return false;
    int image = 0;
    for (int i = 0; i < count; ++i) {
        // When count exceeds the number of ids, the remaining items become separators.
        const int id = ids ? (i < static_cast<int>(ids->size()) ? (*ids)[i] : 0) : 0;
        QAction* action = nullptr;
        if (ids && id == 0) {
            action = addWidget(new SeparatorGap(this));
            m_images.push_back(-1);
        } else {
            // The image index moves on only at buttons: items 5, 0, 6 get the images 0, -1, 1.
            const int index = ids ? image++ : 0;
            action = addAction(ButtonImage(index), QString());
            action->setData(id);
            action->setToolTip(murex::cp932ToDisplay(NeedText(id)));
            connect(action, &QAction::triggered, this, [this, id] { emit commandTriggered(id); });
            m_images.push_back(index);
        }
        if (!action) return false;
        m_items.push_back(ids ? id : 0);
        m_actions.push_back(action);
    }
    return true;
}

std::string CTipToolBarCtrl::NeedText(int command) const
{
    const std::string text = m_strings ? m_strings(command) : std::string();
    // A string without a line feed has no tip at all: "Save the text\nSave" gives "Save", while
    // "Save" alone gives an empty tip.
    const std::size_t feed = text.find('\n');
    const std::string tip = feed == std::string::npos ? std::string() : text.substr(feed + 1);
    return murex::cp932Cut(tip, kToolTipMaxBytes);
}

QAction* CTipToolBarCtrl::ButtonOf(int command) const
{
    // Separators are stored with id 0 as well, so the image index is tested too; otherwise command
    // 0 could find a separator instead of a button.
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_images[i] >= 0 && m_items[i] == command) return m_actions[i];
    return nullptr;
}

int CTipToolBarCtrl::ImageOf(int command) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_images[i] >= 0 && m_items[i] == command) return m_images[i];
    return -1;
}

std::vector<int> CTipToolBarCtrl::Items() const
{
    return m_items;
}

QWidget* CTipToolBarCtrl::ItemWidget(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_actions.size())) return nullptr;
    return widgetForAction(m_actions[index]);
}
