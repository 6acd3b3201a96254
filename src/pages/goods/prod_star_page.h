/*
 * ProdStarPage shows one project's reviews in a table fed by its own ProdStarController and
 * ProdStarModel. It redraws from the controller's changes and handles Enter and Delete on the
 * table through its event filter.
 */
#pragma once

#include "ui/page_widget.h"

class GoodsInfoController;
class ProdStarController;
class ProdStarModel;
class ProdStarPicturesDelegate;
class ItemCellDelegate;
class RefreshView;
class QLabel;
class QTableView;
class QWidget;

// The project editor's tab of feedback ("反馈"): the reviews of the project with their pictures;
// staff delete an entry.
class ProdStarPage final : public PageWidget {
    Q_OBJECT
public:
    explicit ProdStarPage(GoodsInfoController *editor, QWidget *parent = nullptr);

    ProdStarController *starController() const { return m_controller; }
    ProdStarModel *model() const { return m_model; }
    QTableView *table() const { return m_table; }
    ProdStarPicturesDelegate *picturesDelegate() const { return m_pictures; }
    ItemCellDelegate *cellDelegate() const { return m_cells; }

protected:
    void redraw(const QStringList &ids) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *headerRow();
    void styleHeader();

    // Set in the constructor's initialiser list, which is why it has no default value.
    ProdStarController *m_controller;
    ProdStarModel *m_model;
    QTableView *m_table = nullptr;
    ItemCellDelegate *m_cells = nullptr;
    ProdStarPicturesDelegate *m_pictures = nullptr;
    RefreshView *m_refresh = nullptr;
    QWidget *m_header = nullptr;
    QLabel *m_empty = nullptr;
};
