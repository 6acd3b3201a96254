#pragma once

// Accessors of package qcart: indicators, applications and their operation log.

#include "api/rpc.h"
#include "qcart.pb.h"

// Service qcart.Cart; make one with to() per operation.
class QelCart final : public RpcClient {
public:
    static QelCart to() { return QelCart(); }

    UnaryCall<qcart::GetKPIResp> getKPI(const qcart::GetKPIReq &req) const
    {
        return call<qcart::GetKPIResp>("/qcart.Cart/GetKPI", req);
    }
};

// Service qcart.Requ; make one with to() per operation.
class QelRequ final : public RpcClient {
public:
    static QelRequ to() { return QelRequ(); }

    UnaryCall<qcart::GetRequsResp> getRequByShop(const qcart::KeyPageReq &req) const
    {
        return call<qcart::GetRequsResp>("/qcart.Requ/GetRequByShop", req);
    }
    UnaryCall<qcart::GetRequsResp> getRequRange(const qcart::KeyPageReq &req) const
    {
        return call<qcart::GetRequsResp>("/qcart.Requ/GetRequRange", req);
    }
    UnaryCall<qcart::BaseResp> actRequ(const qcart::ActInfo &req) const
    {
        return call<qcart::BaseResp>("/qcart.Requ/ActRequ", req);
    }
};

// Service qcart.Oxdo; make one with to() per operation.
class QelOxdo final : public RpcClient {
public:
    static QelOxdo to() { return QelOxdo(); }

    UnaryCall<qcart::GetActLogResp> getActLog(const qcart::GetActLogReq &req) const
    {
        return call<qcart::GetActLogResp>("/qcart.Oxdo/GetActLog", req);
    }
};
