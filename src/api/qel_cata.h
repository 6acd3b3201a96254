/*
 * Thin typed clients for the qcata services. Each method sends one unary call on its method path
 * and returns the UnaryCall of the expected answer type. A client takes the current header
 * metadata and channel source when to() builds it, so one made per operation sends the metadata in
 * effect at that moment.
 */
#pragma once

// Accessors of package qcata: categories, placements and object storage.

#include "api/rpc.h"
#include "qcata.pb.h"

// Service qcata.Cata; make one with to() per operation.
class QelCata final : public RpcClient {
public:
    static QelCata to() { return QelCata(); }

    UnaryCall<qcata::GetCataResp> getCata(const qcata::CataReq &req) const
    {
        return call<qcata::GetCataResp>("/qcata.Cata/GetCata", req);
    }
    // Not a read by its name, so a call that times out after being sent is marked outcomeUnknown.
    UnaryCall<qcata::BaseResp> addCata(const qcata::CataInfo &req) const
    {
        return call<qcata::BaseResp>("/qcata.Cata/AddCata", req);
    }
    UnaryCall<qcata::BaseResp> setCata(const qcata::CataInfo &req) const
    {
        return call<qcata::BaseResp>("/qcata.Cata/SetCata", req);
    }
    UnaryCall<qcata::BaseResp> delCata(const qcata::IDReq &req) const
    {
        return call<qcata::BaseResp>("/qcata.Cata/DelCata", req);
    }
    UnaryCall<qcata::GetAdResp> getAd(const qcata::GetAdReq &req) const
    {
        return call<qcata::GetAdResp>("/qcata.Cata/GetAd", req);
    }
    UnaryCall<qcata::GetTagsResp> getTags(const qcata::TagReq &req) const
    {
        return call<qcata::GetTagsResp>("/qcata.Cata/GetTags", req);
    }
    UnaryCall<qcata::BaseResp> addTag(const qcata::TagInfo &req) const
    {
        return call<qcata::BaseResp>("/qcata.Cata/AddTag", req);
    }
    UnaryCall<qcata::BaseResp> setTagInt(const qcata::SetIntReq &req) const
    {
        return call<qcata::BaseResp>("/qcata.Cata/SetTagInt", req);
    }
    UnaryCall<qcata::BaseResp> delTag(const qcata::IDReq &req) const
    {
        return call<qcata::BaseResp>("/qcata.Cata/DelTag", req);
    }
};

// Service qcata.Mio; make one with to() per operation.
class QelMio final : public RpcClient {
public:
    static QelMio to() { return QelMio(); }

    // Presign counts as a read although its name has no Get prefix, so a timeout gives a plain
    // error; MioRemove counts as a change.
    UnaryCall<qcata::BaseResp> presign(const qcata::MioReq &req) const
    {
        return call<qcata::BaseResp>("/qcata.Mio/Presign", req);
    }
    UnaryCall<qcata::BaseResp> mioRemove(const qcata::MioReq &req) const
    {
        return call<qcata::BaseResp>("/qcata.Mio/MioRemove", req);
    }
    UnaryCall<qcata::GetPrefixResp> getPrefix(const qcata::GetPrefixReq &req) const
    {
        return call<qcata::GetPrefixResp>("/qcata.Mio/GetPrefix", req);
    }
};
