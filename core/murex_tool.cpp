#include "core/murex_tool.h"

#include "core/window_directory.h"
#include "platform/prompt.h"

CMurexTool::CMurexTool(murex::PromptService* prompts, WindowDirectory* windows)
    : m_util(prompts), m_windows(windows)
{
}

std::string CMurexTool::FormatInt(int value) const
{
    return m_util.IntToStr(value);
}

void CMurexTool::ToggleWindowByTitle(std::string_view title) const
{
    if (!m_windows) return;
    // Message boxes carry the program's name as their caption too; they must never be the window
    // shown or hidden here.
    const auto window =
        title == murex::kAppCaption ? m_windows->MainWindow() : m_windows->FindTopLevel(title);
    if (!window) return;
    if (m_windows->IsVisible(*window))
        m_windows->Hide(*window);
    else
        m_windows->ShowAndActivate(*window);
}

int CMurexTool::ReadBoxRecords(CMsgItemList& list, std::string_view file, std::string_view beginMarker,
                               std::string_view endMarker) const
{
    return ::ReadBoxRecords(file, list, beginMarker, endMarker);
}
