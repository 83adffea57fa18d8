// Windows by id: a window registers itself and is found by its id for as long as it exists, so a
// late answer (a cipher result) reaches the window that asked, or nobody once it has closed.
#pragma once

#include <QPointer>
#include <QWidget>

#include <map>

#include "core/window_id.h"

class WindowRegistry {
public:
    WindowRegistry() = default;
    ~WindowRegistry();
    WindowRegistry(const WindowRegistry&) = delete;
    WindowRegistry& operator=(const WindowRegistry&) = delete;

    // A new id for window; it is forgotten when the window is destroyed.
    WindowId Add(QWidget* window);
    void Remove(WindowId id);
    // The window of id, or null when it has closed or was never registered.
    QWidget* Find(WindowId id) const;

private:
    struct Entry {
        QPointer<QWidget> window;
        QMetaObject::Connection forget;
    };
    std::map<WindowId, Entry> m_windows;
    WindowId m_next = 1;
};
