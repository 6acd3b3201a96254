#include "services/navigation.h"

namespace {
Navigation *g_navigation = nullptr;
}

Navigation &Navigation::to()
{
    Q_ASSERT_X(g_navigation, "Navigation::to", "no navigation registered");
    return *g_navigation;
}

Navigation *Navigation::current()
{
    return g_navigation;
}

void Navigation::setCurrent(Navigation *navigation)
{
    g_navigation = navigation;
}
