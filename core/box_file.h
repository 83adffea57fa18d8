// The box file: one mail box as Shift-JIS text, a record per message between two marker lines,
// every line ended by CR LF.
#pragma once

#include <functional>
#include <list>
#include <string>
#include <string_view>

#include "core/msg.h"

using CMsgItemList = std::list<CMsgItem>;

inline constexpr std::string_view kBoxBeginMarker =
    "<------------ quillonsofuto murex2000 V300 begin ------------>";
inline constexpr std::string_view kBoxEndMarker =
    "<------------ quillonsofuto murex2000 V300 end   ------------>";

// Results of ReadBoxRecords.
inline constexpr int BOXREAD_END = 1;   // the whole file was read
inline constexpr int BOXREAD_CUT = -3;  // the file ends inside a record, which is dropped

// Appends the record of one message. Whatever the fields hold, the record reads back as the same
// message: line breaks in the one-line fields become blanks, a body line that looks like a marker
// line gets one more trailing blank (the reader takes it off again), and kind, state and incoming
// are kept to one digit each.
void AppendBoxRecord(std::string& out, const MsgFields& msg);

// The whole file for a list, head to tail.
std::string WriteBoxRecords(const CMsgItemList& list);

// The same bytes handed to sink in pieces of about a quarter megabyte, so that a large box is
// written without holding its whole file in memory. False as soon as sink returns false.
bool WriteBoxRecords(const CMsgItemList& list, const std::function<bool(std::string_view)>& sink);

// Reads the records of a box file and appends them to list. Text between records is skipped, and so
// is a record whose numbers line is too short to hold the three one-digit numbers.
int ReadBoxRecords(std::string_view file, CMsgItemList& list, std::string_view beginMarker = kBoxBeginMarker,
                   std::string_view endMarker = kBoxEndMarker);
