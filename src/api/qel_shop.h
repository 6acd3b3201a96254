/*
 * Typed clients for the qshop services, with one method per remote call, each returning the
 * UnaryCall for its answer message; several changes answer with the shared BaseResp. Each client
 * captures the current metadata and channel source when to() makes it. When no backend or signing
 * key is set, it captures a setup error instead, which refuses each of its calls at once.
 */
#pragma once

// Accessors of package qshop: merchants, staff rights, projects and reviews.

#include "api/rpc.h"
#include "qshop.pb.h"

// Service qshop.Shop; make one with to() per operation.
class QelShop final : public RpcClient {
public:
    // A fresh client per operation picks up metadata rebuilt after sign-in; a client kept from
    // before keeps the old map.
    static QelShop to() { return QelShop(); }

    UnaryCall<qshop::BaseResp> getACL(const qshop::GetACLReq &req) const
    {
        return call<qshop::BaseResp>("/qshop.Shop/GetACL", req);
    }
    // SetACL is a change, so if it is sent and gets no answer before its deadline, its error is
    // marked outcomeUnknown.
    UnaryCall<qshop::BaseResp> setACL(const qshop::SetStrReq &req) const
    {
        return call<qshop::BaseResp>("/qshop.Shop/SetACL", req);
    }
    UnaryCall<qshop::GetActorsResp> getActors(const qshop::GetActorsReq &req) const
    {
        return call<qshop::GetActorsResp>("/qshop.Shop/GetActors", req);
    }
    UnaryCall<qshop::BaseResp> addActor(const qshop::AddActorReq &req) const
    {
        return call<qshop::BaseResp>("/qshop.Shop/AddActor", req);
    }
    UnaryCall<qshop::BaseResp> delActor(const qshop::IDReq &req) const
    {
        return call<qshop::BaseResp>("/qshop.Shop/DelActor", req);
    }
    // GetMyShop is a read by its Get prefix and waits the ordinary call timeout, not the export
    // one.
    UnaryCall<qshop::GetShopsResp> getMyShop(const qshop::KeyPageReq &req) const
    {
        return call<qshop::GetShopsResp>("/qshop.Shop/GetMyShop", req);
    }
    UnaryCall<qshop::GetShopResp> getShop(const qshop::IDReq &req) const
    {
        return call<qshop::GetShopResp>("/qshop.Shop/GetShop", req);
    }
    UnaryCall<qshop::BaseResp> addShop(const qshop::ShopInfo &req) const
    {
        return call<qshop::BaseResp>("/qshop.Shop/AddShop", req);
    }
    UnaryCall<qshop::BaseResp> setShop(const qshop::ShopInfo &req) const
    {
        return call<qshop::BaseResp>("/qshop.Shop/SetShop", req);
    }
    UnaryCall<qshop::BaseResp> delShop(const qshop::IDReq &req) const
    {
        return call<qshop::BaseResp>("/qshop.Shop/DelShop", req);
    }
};

// Service qshop.Goods; make one with to() per operation.
class QelGoods final : public RpcClient {
public:
    static QelGoods to() { return QelGoods(); }

    // GoodsShop and GoodsTop are listed as reads although they lack the Get prefix.
    UnaryCall<qshop::GetGoodssResp> goodsShop(const qshop::KeyPageReq &req) const
    {
        return call<qshop::GetGoodssResp>("/qshop.Goods/GoodsShop", req);
    }
    UnaryCall<qshop::GetGoodssResp> goodsTop(const qshop::TopGoodsReq &req) const
    {
        return call<qshop::GetGoodssResp>("/qshop.Goods/GoodsTop", req);
    }
    UnaryCall<qshop::GetGoodsResp> getGoods(const qshop::IDReq &req) const
    {
        return call<qshop::GetGoodsResp>("/qshop.Goods/GetGoods", req);
    }
    UnaryCall<qshop::BaseResp> addGoods(const qshop::GoodsInfo &req) const
    {
        return call<qshop::BaseResp>("/qshop.Goods/AddGoods", req);
    }
    UnaryCall<qshop::BaseResp> setGoods(const qshop::GoodsInfo &req) const
    {
        return call<qshop::BaseResp>("/qshop.Goods/SetGoods", req);
    }
    // Changes keep the ordinary timeout; stopping the wait after sending marks their result
    // unknown.
    UnaryCall<qshop::BaseResp> setGoodsInt(const qshop::SetIntReq &req) const
    {
        return call<qshop::BaseResp>("/qshop.Goods/SetGoodsInt", req);
    }
    UnaryCall<qshop::BaseResp> setGoodsStr(const qshop::SetStrReq &req) const
    {
        return call<qshop::BaseResp>("/qshop.Goods/SetGoodsStr", req);
    }
    UnaryCall<qshop::BaseResp> delGoods(const qshop::IDReq &req) const
    {
        return call<qshop::BaseResp>("/qshop.Goods/DelGoods", req);
    }
};

// Service qshop.Star; make one with to() per operation.
class QelStar final : public RpcClient {
public:
    static QelStar to() { return QelStar(); }

    UnaryCall<qshop::GetStarsResp> getStars(const qshop::KeyPageReq &req) const
    {
        return call<qshop::GetStarsResp>("/qshop.Star/GetStars", req);
    }
    // DelStar is a change, so stopping the wait after it was sent leaves its result unknown.
    UnaryCall<qshop::BaseResp> delStar(const qshop::IDReq &req) const
    {
        return call<qshop::BaseResp>("/qshop.Star/DelStar", req);
    }
};
