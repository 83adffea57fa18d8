// What the main view's widget offers the program's window factory: the windows that live inside
// the view or belong to it (the phrase bar, the compose dialog) are made for the view's widget and
// the document, and go before the view does.
#pragma once

class CMurexDoc;
class QWidget;

class MainViewWindows {
public:
    virtual ~MainViewWindows() = default;
    // The view's widget exists; its logic (which asks for the windows) is made next.
    virtual void AttachMainView(QWidget* view, CMurexDoc& doc) = 0;
    // The view's logic has gone; the windows made for it go now, while the document still exists.
    virtual void DetachMainView() = 0;
    // The phrase bar inside the view, or null.
    virtual QWidget* PhraseBar() const = 0;
};
