#pragma once

#include "ui/router.h"

#include <QStringList>

// The top-level route table.
PageFactory appPages();
// The route names in table order.
QStringList appRouteNames();
