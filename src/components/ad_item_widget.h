#pragma once

#include "components/ad_list_view.h"

#include <QWidget>

// One promotion row (AdItemRow) as a widget of its own, for a screen that shows a single
// placement; lists of them are an AdListView. The callbacks take no row.
class AdItemWidget final : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onState = {};
        std::function<void()> onUp = {};
        std::function<void()> onDown = {};
        std::function<void()> onDelete = {};
    };

    AdItemWidget(const AdEntry &entry, double ratio, Callbacks callbacks, QWidget *parent = nullptr);

    AdEntry entry() const;
    void setEntry(const AdEntry &entry);
    AdListView *list() const { return m_list; }

private:
    AdListView *m_list;
};
