/*
 * Keeps a map from ids to windows in step with the windows' lives: each entry holds the connection
 * that erases it when its window is destroyed.
 */
#include "ui/common/window_registry.h"

WindowRegistry::~WindowRegistry()
{
    // These connections name no receiver, so Qt would not end them with the registry, and a window
    // destroyed later would call into a registry that is gone.
    for (auto& [id, entry] : m_windows)
        QObject::disconnect(entry.forget);
}

WindowId WindowRegistry::Add(QWidget* window)
{
    const WindowId id = m_next++;
    m_windows[id] = {window, QObject::connect(window, &QObject::destroyed, [this, id] { m_windows.erase(id); })};
    return id;
}

void WindowRegistry::Remove(WindowId id)
{
    const auto it = m_windows.find(id);
    if (it == m_windows.end()) return;
    QObject::disconnect(it->second.forget);
    m_windows.erase(it);
}

QWidget* WindowRegistry::Find(WindowId id) const
{
    const auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : it->second.window.data();
}
