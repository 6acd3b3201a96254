#pragma once

// Health cards and the answers of the card service, for tests of the screens that use them.

#include "quser.pb.h"

#include <QList>

#include <string>

inline quser::CardInfo cardInfo(qint64 id, qint64 tp, qint64 btp, const std::string &title, const std::string &body)
{
    quser::CardInfo c;
    c.set_id(id);
    c.set_tp(tp);
    c.set_btp(btp);
    c.set_title(title);
    c.set_body(body);
    return c;
}

// GetCards' answer with these cards; Code 4 (no cards) when there are none.
inline quser::GetCardsResp cardsReply(const QList<quser::CardInfo> &cards)
{
    quser::GetCardsResp resp;
    for (const auto &c : cards)
        *resp.add_data() = c;
    if (cards.isEmpty())
        resp.set_code(4);
    return resp;
}

inline quser::BaseResp baseReply(qint64 code, const std::string &msg = {}, const std::string &data = {})
{
    quser::BaseResp r;
    r.set_code(code);
    r.set_msg(msg);
    r.set_data(data);
    return r;
}
