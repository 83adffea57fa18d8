// The tool object shared by the application and the document: the toolbox plus operations on
// windows and whole texts.
#pragma once

#include <string>
#include <string_view>

#include "core/box_file.h"
#include "core/utility.h"

class WindowDirectory;

class CMurexTool {
public:
    // prompts goes to the toolbox; windows is where ToggleWindowByTitle looks (none: it does nothing).
    explicit CMurexTool(murex::PromptService* prompts = nullptr, WindowDirectory* windows = nullptr);

    void SetWindowDirectory(WindowDirectory* windows) { m_windows = windows; }

    // "%d".
    std::string FormatInt(int value) const;
    // Hides the top-level window titled title when it is visible, else shows and activates it;
    // nothing when there is none. "Murex21" always means the main window.
    void ToggleWindowByTitle(std::string_view title) const;

    // Reads the records of a box file's bytes into list: BOXREAD_END, or BOXREAD_CUT when the file ends
    // inside a record.
    int ReadBoxRecords(CMsgItemList& list, std::string_view file, std::string_view beginMarker,
                       std::string_view endMarker) const;

    CUtility m_util;

private:
    WindowDirectory* m_windows;
};
