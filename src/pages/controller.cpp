#include "pages/controller.h"
