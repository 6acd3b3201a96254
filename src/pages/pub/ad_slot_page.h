#pragma once

#include "ui/page_widget.h"

class AdListView;
class AdSlotController;
class AppBarWidget;

// A list of home-page promotion slots: the hint in a light green title bar with "刷新", and the
// entries below, the first ones (those end users see) on light blue.
class AdSlotPage : public PageWidget {
    Q_OBJECT
public:
    AdSlotController *slotController() const;
    AdListView *list() const { return m_list; }
    AppBarWidget *bar() const { return m_bar; }

    // The first control: the list.
    QWidget *focusTarget() override;

protected:
    AdSlotPage(AdSlotController *controller, const QString &objectName, QWidget *parent);
    void redraw(const QStringList &ids) override;

private:
    AppBarWidget *m_bar;
    AdListView *m_list;
    int m_shownLoads = -1;
};

// "头条区".
class BannerPage final : public AdSlotPage {
    Q_OBJECT
public:
    explicit BannerPage(QWidget *parent = nullptr);
};

// "金刚区".
class Quick2Page final : public AdSlotPage {
    Q_OBJECT
public:
    explicit Quick2Page(QWidget *parent = nullptr);
};

// "瓷片区".
class Quick8Page final : public AdSlotPage {
    Q_OBJECT
public:
    explicit Quick8Page(QWidget *parent = nullptr);
};
