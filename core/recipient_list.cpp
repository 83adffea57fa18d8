/*
 * Keeps addressees in a plain vector in the order they were added; duplicates are accepted, and
 * the group search is linear.
 */
#include "core/recipient_list.h"

#include <algorithm>

void AddRecipient(RecipientList& list, std::string group, std::string host, std::string user)
{
    list.push_back(CRecipient{std::move(group), std::move(host), std::move(user)});
}

void FreeRecipients(RecipientList& list)
{
    list.clear();
}

bool FindRecipient(const RecipientList& list, std::string_view group)
{
    return std::any_of(list.begin(), list.end(), [&](const CRecipient& r) { return r.m_strGroup == group; });
}
