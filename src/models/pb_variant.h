/*
 * Makes each listed protocol record known to Qt's meta-type system, so QVariant::fromValue and
 * value<T>() can carry it; a record type not declared here cannot be held in a QVariant.
 */
#pragma once

// Protocol records that travel as route arguments (QVariant).

#include "qcart.pb.h"
#include "qcata.pb.h"
#include "qshop.pb.h"
#include "quser.pb.h"

#include <QMetaType>

Q_DECLARE_METATYPE(qshop::ShopInfo)
Q_DECLARE_METATYPE(qshop::GoodsInfo)
Q_DECLARE_METATYPE(qshop::GoodsItem)
Q_DECLARE_METATYPE(qshop::ActorItem)
Q_DECLARE_METATYPE(quser::Profile)
Q_DECLARE_METATYPE(quser::UserItem)
Q_DECLARE_METATYPE(quser::CardInfo)
Q_DECLARE_METATYPE(qcart::RequInfo)
Q_DECLARE_METATYPE(qcata::CataInfo)
Q_DECLARE_METATYPE(qcata::AdItem)
