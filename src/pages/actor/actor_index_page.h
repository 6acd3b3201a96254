#pragma once

#include "ui/page_widget.h"

class ActorIndexController;
class ActorListView;
class AppBarWidget;
class ButtonFlatWidget;

// The staff list: "权限管理" on light green with "刷新" and "添加用户", one row per member.
class ActorIndexPage final : public PageWidget {
    Q_OBJECT
public:
    explicit ActorIndexPage(QWidget *parent = nullptr);

    ActorIndexController *actorController() const;
    AppBarWidget *appBar() const { return m_bar; }
    ButtonFlatWidget *refreshButton() const { return m_refresh; }
    ButtonFlatWidget *addButton() const { return m_add; }
    ActorListView *list() const { return m_list; }

protected:
    void redraw(const QStringList &ids) override;

private:
    AppBarWidget *m_bar;
    ButtonFlatWidget *m_refresh;
    ButtonFlatWidget *m_add;
    ActorListView *m_list;
};
