#pragma once

#include "controls/rail_nav_page.h"

// The health-assistant section: the rail "健康助手" beside the symptom library and the checkup
// templates.
class AiNavPage final : public RailNavPage {
    Q_OBJECT
public:
    explicit AiNavPage(QWidget *parent = nullptr);
};
