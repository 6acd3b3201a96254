#pragma once

#include "app/router.h"

// The top-level route table.
PageFactory appPages();
