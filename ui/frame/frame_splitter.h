// A splitter that gives its panes their ideal sizes once it has its real size: every pane but the
// last exactly its ideal size (as far as the space allows), the last pane the rest. Later growth of
// the window goes to the last pane too.
#pragma once

#include <QList>
#include <QSplitter>

class FrameSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit FrameSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);
    void SetIdealSizes(QList<int> sizes);
    // False while ideal sizes wait for the first real layout: sizes() then says nothing (all 0).
    bool IsLaidOut() const { return m_ideal.isEmpty(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyIdealSizes();
    QList<int> m_ideal;
};
