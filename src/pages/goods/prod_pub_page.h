#pragma once

#include "ui/page_widget.h"

class GoodsInfoController;

// The project editor's tab of publishing ("发布").
class ProdPubPage final : public PageWidget {
    Q_OBJECT
public:
    explicit ProdPubPage(GoodsInfoController *editor, QWidget *parent = nullptr);
};
