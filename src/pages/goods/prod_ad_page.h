#pragma once

#include "ui/page_widget.h"

class GoodsInfoController;

// The project editor's tab of promotion ("推广").
class ProdAdPage final : public PageWidget {
    Q_OBJECT
public:
    explicit ProdAdPage(GoodsInfoController *editor, QWidget *parent = nullptr);
};
