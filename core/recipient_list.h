// Lists of recipients: the main view, the compose dialog and the peer-list dialog keep the
// addressees of a send, or the set of group names already placed in a tree, in one of these.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/recipient.h"

using RecipientList = std::vector<CRecipient>;

// Appends a recipient at the tail.
void AddRecipient(RecipientList& list, std::string group, std::string host, std::string user);
// Empties the list.
void FreeRecipients(RecipientList& list);
// Whether an entry's group equals group byte for byte.
bool FindRecipient(const RecipientList& list, std::string_view group);
