/*
 * Stores, measures and loads a message record through the one field walk in Serialize, so writer
 * and reader share one field order.
 */
#include "core/msg.h"

void CMsg::Serialize(murex::Archive& ar)
{
    ar.io(m_strFrom);
    ar.io(m_strTo);
    ar.io(m_strToHost);
    ar.io(m_strFromHost);
    ar.io(m_time);
    ar.io(m_strSubject);
    ar.io(m_strBody);
    ar.io(m_nResult);
    ar.io(m_nKind);
    ar.io(m_nState);
    ar.io(m_nIncoming);
}

std::string WriteMsgRecord(const CMsg& msg)
{
    murex::Archive ar;
    // Serialize also loads and so is not const; a copy is written instead.
    CMsg copy = msg;
    copy.Serialize(ar);
    return ar.takeBytes();
}

MsgReadResult ReadMsgRecord(std::string_view buffer, CMsg& msg, const murex::ArchiveLimits& limits)
{
    // Measure first, so a record that arrives in many pieces is copied only once it is whole.
    CMsg scratch;
    murex::Archive measure(buffer, limits, true);
    scratch.Serialize(measure);
    if (!measure.ok()) return {measure.state(), 0};

    CMsg record;
    murex::Archive ar(buffer, limits);
    record.Serialize(ar);
    if (!ar.ok()) return {ar.state(), 0};
    // msg is replaced only after a complete load, so a failed read leaves it as it was.
    msg = std::move(record);
    return {murex::Archive::State::Ok, ar.position()};
}
