#pragma once

#include "ui/page_widget.h"

class GoodsInfoController;

// The project editor's tab of the questionnaire ("申请填报").
class ProdAwePage final : public PageWidget {
    Q_OBJECT
public:
    explicit ProdAwePage(GoodsInfoController *editor, QWidget *parent = nullptr);
};
