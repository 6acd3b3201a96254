#pragma once

#include "controls/rail_nav_page.h"

// The publishing section: the rail "发布管理" (shown only with the hall right) beside the pages of
// banners, categories and the two kinds of quick entries.
class HallNavPage final : public RailNavPage {
    Q_OBJECT
public:
    explicit HallNavPage(QWidget *parent = nullptr);
};
