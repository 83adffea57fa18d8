/*
 * Picks the arrival list for a message kind and returns a pointer to the member itself, so changes
 * reach the state; an unlisted kind gives null.
 */
#include "core/main_view_state.h"

#include "core/msg_codes.h"

MainViewState::ArrivalList* MainViewState::ArrivalListOf(std::int32_t kind)
{
    switch (kind) {
    case MSGKIND_NORMAL:
        return &m_listArrived;
    case MSGKIND_MEMO:
        return &m_listMemo;
    case MSGKIND_UFO:
        return &m_listUfo;
    case MSGKIND_BUILDING:
        return &m_listBuilding;
    case MSGKIND_SNOW:
        return &m_listSnow;
    case MSGKIND_DIAMOND_DUST:
        return &m_listDiamond;
    default:
        return nullptr;
    }
}
