#pragma once

#include "ui/page_widget.h"

class GoodsInfoController;

// The project editor's tab of feedback ("反馈").
class ProdStarPage final : public PageWidget {
    Q_OBJECT
public:
    explicit ProdStarPage(GoodsInfoController *editor, QWidget *parent = nullptr);
};
