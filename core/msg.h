// The message record: CMsg as the channels carry it, CMsgItem as a mail box keeps it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/archive.h"
#include "platform/ole_date.h"

// The eleven fields of a message. Texts are CP932 bytes.
struct MsgFields {
    std::string m_strFrom;         // user name of the sender
    std::string m_strTo;           // user name of the recipient
    std::string m_strToHost;       // computer name of the recipient
    std::string m_strFromHost;     // computer name of the sender
    murex::OleDate m_time;         // local time, to the whole second, at which the sender sent it
    std::int32_t m_nResult = 0;    // result code; 0 in a new message
    std::int32_t m_nKind = 0;      // message kind
    std::int32_t m_nState = 0;     // open state
    std::int32_t m_nIncoming = 0;  // 1 the recipient's record, 0 the sender's copy in the sent box
    std::string m_strSubject;
    std::string m_strBody;  // lines joined by CR LF

    bool operator==(const MsgFields&) const = default;
};

class CMsg : public MsgFields {
public:
    static std::unique_ptr<CMsg> CreateObject() { return std::make_unique<CMsg>(); }

    // Stores or loads the record in channel order: the four names, the date, subject, body, then
    // the four numbers. A failed load leaves the archive's state at NeedMore or Bad.
    void Serialize(murex::Archive& ar);
};

// One message held in a mail box: the two list texts (never saved) and the eleven fields.
class CMsgItem : public MsgFields {
public:
    std::string m_strListName;   // the list's first column, kept for sorting
    std::string m_strListState;  // the list's open-state text, kept for sorting
};

// The bytes of one record on a channel.
std::string WriteMsgRecord(const CMsg& msg);

// Reads the record at the start of buffer. State Ok: msg holds it and consumed tells its length;
// NeedMore: the record is not complete yet (msg untouched); Bad: the bytes can never become one.
struct MsgReadResult {
    murex::Archive::State state = murex::Archive::State::NeedMore;
    std::size_t consumed = 0;
};
MsgReadResult ReadMsgRecord(std::string_view buffer, CMsg& msg, const murex::ArchiveLimits& limits = {});
