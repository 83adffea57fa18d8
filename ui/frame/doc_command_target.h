// The document's stop on the command route: the menu commands CMurexDoc carries out, with their
// check marks and enabled states.
#pragma once

#include "ui/frame/command_router.h"

class CMurexDoc;

class DocCommandTarget : public CommandTarget {
public:
    explicit DocCommandTarget(CMurexDoc& doc) : m_doc(doc) {}
    bool OnCommand(int command) override;
    std::optional<CommandState> OnUpdateCommand(int command) const override;

private:
    CMurexDoc& m_doc;
};
