#pragma once

#include "ui/page_widget.h"

class CheckWidget;
class InputWidget;
class RefreshView;
class ShopGridView;
class ShopIndexController;
class TextWidget;
class ButtonFlatWidget;

// The merchant list: the search box "关键词" and the check box "会员" in the app bar with "刷新"
// and, for platform staff, "新增"; below, the merchants as a grid of cards that loads more at its
// end.
class ShopIndexPage final : public PageWidget {
    Q_OBJECT
public:
    explicit ShopIndexPage(QWidget *parent = nullptr);

    ShopIndexController *shopController() const;
    InputWidget *searchBox() const { return m_search; }
    CheckWidget *memberBox() const { return m_member; }
    ButtonFlatWidget *addButton() const { return m_add; }
    ButtonFlatWidget *refreshButton() const { return m_refresh; }
    ShopGridView *grid() const { return m_grid; }
    RefreshView *refreshView() const { return m_refreshView; }
    // "无数据", shown over the empty grid after a refresh.
    TextWidget *emptyText() const { return m_empty; }

protected:
    void redraw(const QStringList &ids) override;

private:
    void drawGrid();

    InputWidget *m_search;
    CheckWidget *m_member;
    ButtonFlatWidget *m_refresh;
    ButtonFlatWidget *m_add = nullptr;
    ShopGridView *m_grid;
    RefreshView *m_refreshView;
    TextWidget *m_empty;
    quint64 m_shownEpoch = ~quint64(0);
};
