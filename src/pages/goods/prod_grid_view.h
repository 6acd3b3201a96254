#pragma once

#include "qshop.pb.h"

#include <QList>
#include <QListView>

class ProdGridModel;
class ProdItemPicWidget;

// The grid of project cards over a list of projects: columns at most 220 wide (as many as fit) with
// 8 between them and 10 between rows, the cards drawn by ProdItemPicWidget. A click or Enter on a
// card announces its project.
class ProdGridView final : public QListView {
    Q_OBJECT
public:
    explicit ProdGridView(const QList<qshop::GoodsItem> *items, QWidget *parent = nullptr);

    ProdGridModel *gridModel() const { return m_model; }
    ProdItemPicWidget *cards() const { return m_cards; }
    // After the list changed (epoch: raised whenever the list was emptied).
    void sync(quint64 epoch);

    static constexpr int kMargin = 12;

signals:
    void tapped(qint64 id);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void layoutCards();

    ProdGridModel *m_model;
    ProdItemPicWidget *m_cards;
};
