/*
 * Typed clients for the quser services. Each method sends one unary call to its path and returns
 * the UnaryCall of its answer type. Login and Regist both answer with LoginResp.
 */
#pragma once

// Accessors of package quser: accounts, sign-in and health cards.

#include "api/rpc.h"
#include "quser.pb.h"

// Service quser.User; make one with to() per operation.
class QelUser final : public RpcClient {
public:
    static QelUser to() { return QelUser(); }

    // Login, HasAcct and AuthCode are listed as reads, so a timeout on them is a plain error
    // rather than an unknown outcome.
    UnaryCall<quser::LoginResp> login(const quser::LoginReq &req) const
    {
        return call<quser::LoginResp>("/quser.User/Login", req);
    }
    // Regist counts as a change, so a timeout after sending sets outcomeUnknown on its error.
    UnaryCall<quser::LoginResp> regist(const quser::RegistReq &req) const
    {
        return call<quser::LoginResp>("/quser.User/Regist", req);
    }
    UnaryCall<quser::FindUserResp> hasAcct(const quser::AcctReq &req) const
    {
        return call<quser::FindUserResp>("/quser.User/HasAcct", req);
    }
    UnaryCall<quser::BaseResp> authCode(const quser::AuthCodeReq &req) const
    {
        return call<quser::BaseResp>("/quser.User/AuthCode", req);
    }
    UnaryCall<quser::BaseResp> setPasswd(const quser::SetPasswdReq &req) const
    {
        return call<quser::BaseResp>("/quser.User/SetPasswd", req);
    }
    UnaryCall<quser::GetUserResp> getUser(const quser::IDReq &req) const
    {
        return call<quser::GetUserResp>("/quser.User/GetUser", req);
    }
    UnaryCall<quser::GetUsersResp> getUsers(const quser::KeyPageReq &req) const
    {
        return call<quser::GetUsersResp>("/quser.User/GetUsers", req);
    }
    // SetUserInt is a change. Like every call here, it is refused before sending when a metadata
    // value holds a character outside printable ASCII.
    UnaryCall<quser::BaseResp> setUserInt(const quser::SetIntReq &req) const
    {
        return call<quser::BaseResp>("/quser.User/SetUserInt", req);
    }
};

// Service quser.Card; make one with to() per operation.
class QelCard final : public RpcClient {
public:
    static QelCard to() { return QelCard(); }

    // GetCard and GetCards are reads by their Get prefix; AddCard, SetCard and DelCard are
    // changes.
    UnaryCall<quser::GetCardResp> getCard(const quser::IDReq &req) const
    {
        return call<quser::GetCardResp>("/quser.Card/GetCard", req);
    }
    UnaryCall<quser::GetCardsResp> getCards(const quser::KeyPageReq &req) const
    {
        return call<quser::GetCardsResp>("/quser.Card/GetCards", req);
    }
    UnaryCall<quser::BaseResp> addCard(const quser::CardInfo &req) const
    {
        return call<quser::BaseResp>("/quser.Card/AddCard", req);
    }
    UnaryCall<quser::BaseResp> setCard(const quser::CardInfo &req) const
    {
        return call<quser::BaseResp>("/quser.Card/SetCard", req);
    }
    UnaryCall<quser::BaseResp> delCard(const quser::IDReq &req) const
    {
        return call<quser::BaseResp>("/quser.Card/DelCard", req);
    }
};
