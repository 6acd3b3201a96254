#pragma once

#include "rights.h"
#include "rpc_server.h"

namespace devserver {

// Every method of the ten services, by package.
void addShopRoutes(Router &router);  // qshop.Shop
void addGoodsRoutes(Router &router); // qshop.Goods, qshop.Star
void addUserRoutes(Router &router);  // quser.User, quser.Card
void addCataRoutes(Router &router);  // qcata.Cata, qcata.Mio
void addCartRoutes(Router &router);  // qcart.Cart, qcart.Requ, qcart.Oxdo

inline void addAllRoutes(Router &router)
{
    addShopRoutes(router);
    addGoodsRoutes(router);
    addUserRoutes(router);
    addCataRoutes(router);
    addCartRoutes(router);
}

} // namespace devserver
