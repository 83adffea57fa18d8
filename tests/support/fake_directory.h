// The top-level windows as tests see them: the main window (id kMain), windows found by title,
// and whether each is visible; every hide and show is counted.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/window_directory.h"

namespace murex::test {

struct FakeDirectory : WindowDirectory {
    static constexpr WindowId kMain = 1;

    std::optional<WindowId> MainWindow() const override
    {
        return hasMain ? std::optional(kMain) : std::nullopt;
    }
    std::optional<WindowId> FindTopLevel(std::string_view title) const override
    {
        const auto it = titles.find(std::string(title));
        return it == titles.end() ? std::nullopt : std::optional(it->second);
    }
    bool IsVisible(WindowId window) const override
    {
        const auto it = visible.find(window);
        return it != visible.end() && it->second;
    }
    void Hide(WindowId window) override
    {
        visible[window] = false;
        ++toggles;
    }
    void ShowAndActivate(WindowId window) override
    {
        visible[window] = true;
        ++toggles;
    }

    bool hasMain = true;
    std::map<std::string, WindowId> titles;
    std::map<WindowId, bool> visible{{kMain, true}};
    int toggles = 0;
};

}  // namespace murex::test
