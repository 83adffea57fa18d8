// The program's top-level windows as the model code may see them: found by title, shown and hidden.
// The main frame implements it; tests replace it.
#pragma once

#include <optional>
#include <string_view>

#include "core/window_id.h"

class WindowDirectory {
public:
    virtual ~WindowDirectory() = default;
    // The program's main window (the one titled "Murex21"), if it exists.
    virtual std::optional<WindowId> MainWindow() const = 0;
    // A top-level window of this program titled title (CP932), message boxes and prompts excluded.
    virtual std::optional<WindowId> FindTopLevel(std::string_view title) const = 0;
    virtual bool IsVisible(WindowId window) const = 0;
    virtual void Hide(WindowId window) = 0;
    // Shows the window in its current size and place and activates it.
    virtual void ShowAndActivate(WindowId window) = 0;
};
