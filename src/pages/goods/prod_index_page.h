#pragma once

#include "ui/page_widget.h"

class ProdIndexController;
class ProdGridModel;
class ProdItemPicWidget;
class ProdGridView;
class InputWidget;
class QLabel;
class RefreshView;

// The project list ("/index", "/list" and every other route of the projects section that is not an
// editor's): the keyword box and the three add buttons in the app bar, and the grid of project
// cards that loads more at its end and refreshes with the button-less gestures of RefreshView and F5.
class ProdIndexPage final : public PageWidget {
    Q_OBJECT
public:
    explicit ProdIndexPage(QWidget *parent = nullptr);

    ProdIndexController *indexController() const { return m_controller; }
    ProdGridView *grid() const { return m_grid; }
    ProdGridModel *model() const;
    ProdItemPicWidget *cards() const;
    InputWidget *keywordBox() const { return m_keyword; }

protected:
    void redraw(const QStringList &ids) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ProdIndexController *m_controller;
    InputWidget *m_keyword;
    ProdGridView *m_grid;
    RefreshView *m_refreshView;
    QLabel *m_empty;
};
