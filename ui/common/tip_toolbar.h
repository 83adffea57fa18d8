// The toolbar control of the compose and message display windows: filled from a toolbar resource
// (image size and command ids, 0 for a separator) and the picture strip of the same id, one image
// per button; each button's tool tip is the part after the first line feed of its command string.
#pragma once

#include <QPixmap>
#include <QToolBar>

#include <functional>
#include <string>
#include <vector>

// A toolbar resource: the size of one button image and the items left to right (0 = separator).
// Its button images lie side by side in the picture "bitmap<id>.png".
struct ToolBarResource {
    int id = 0;
    int imageWidth = 16;
    int imageHeight = 15;
    std::vector<int> items;
};

// The width of a separator in pixels.
inline constexpr int kToolBarSeparatorWidth = 8;
// The most bytes of a tool tip (its buffer holds one more for the end).
inline constexpr std::size_t kToolTipMaxBytes = 79;

class CTipToolBarCtrl : public QToolBar {
    Q_OBJECT
public:
    // strings gives a command's string (CP932): the status-bar prompt, a line feed, the tool tip.
    explicit CTipToolBarCtrl(std::function<std::string(int command)> strings, QWidget* parent = nullptr);

    // Loads the resource and its picture (found among the program's resources) into the control;
    // false when the picture is missing or holds fewer images than the resource has buttons (the
    // toolbar then stays empty).
    bool LoadToolBar(const ToolBarResource& resource);
    // The same with the picture given.
    bool LoadToolBar(const ToolBarResource& resource, const QPixmap& strip);
    // Replaces every button: with ids, a separator for 0 and else a button with the next image;
    // without ids, count buttons of command 0 with image 0. False when a button cannot be added.
    bool SetButtons(const std::vector<int>* ids, int count);

    // The tool tip of a command (CP932): its string after the first line feed, cut at
    // kToolTipMaxBytes on a whole character.
    std::string NeedText(int command) const;

    // The button of a command (null when there is none); the image index it shows.
    QAction* ButtonOf(int command) const;
    int ImageOf(int command) const;
    // The items in order: a command id, or 0 for a separator widget.
    std::vector<int> Items() const;
    QWidget* ItemWidget(int index) const;

signals:
    void commandTriggered(int command);

private:
    QIcon ButtonImage(int index) const;

    std::function<std::string(int)> m_strings;
    QPixmap m_strip;
    QSize m_imageSize{16, 15};
    std::vector<int> m_items;
    std::vector<QAction*> m_actions;  // one per item, separators included
    std::vector<int> m_images;        // image index per item, -1 for a separator
};
