/*
 * Puts the document on the command route by turning its update queries into command states and
 * passing the commands themselves straight on to it.
 */
#include "ui/frame/doc_command_target.h"

#include "core/doc_commands.h"
#include "core/murex_doc.h"

bool DocCommandTarget::OnCommand(int command)
{
    // No state check here: the router has asked OnUpdateCommand first and skips a disabled
    // command.
    return m_doc.OnCommand(command);
}

std::optional<CommandState> DocCommandTarget::OnUpdateCommand(int command) const
{
    switch (command) {
    case ID_EDIT_UNDO:
        return CommandState{.enabled = m_doc.OnUpdateNetworkUndo()};
    case ID_VIEW_INFO_LIST:
        return CommandState{.checked = m_doc.OnUpdateInfoList()};
    case ID_MODE_BUSY:
        return CommandState{.checked = m_doc.OnUpdateBusy()};
    case ID_MODE_NO_SPECIAL:
        return CommandState{.checked = m_doc.OnUpdateNoSpecial()};
    default:
        if (DocCommandText(command).empty()) return std::nullopt;  // not one of the document's
        return CommandState{};
    }
}
