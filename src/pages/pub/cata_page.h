#pragma once

#include "controls/tree_view_theme.h"
#include "ui/page_widget.h"

#include <QCoroTask>

class AdListView;
class CataController;
class CataEditor;
class QMenu;
class TreeView;

// "分类区": the category tree (right-click for its menu) with the editor of the selected category
// below it, and the selected category's ads on the right.
class CataPage final : public PageWidget {
    Q_OBJECT
public:
    explicit CataPage(QWidget *parent = nullptr);

    CataController *cataController() const;
    TreeView *tree() const { return m_tree; }
    CataEditor *editor() const { return m_editor; }
    AdListView *ads() const { return m_ads; }
    // The context menu for the category target (0: none), as a right-click on it opens it (not
    // shown). Its items act on that category whatever happens meanwhile.
    QMenu *makeMenu(qint64 target);
    // The menu for the selected category.
    QMenu *makeMenu();
    // The first control: the tree.
    QWidget *focusTarget() override;

    // The category tree's look: the selected row 0xFF0000BA with white label and icon, icons 22,
    // plus/minus 20, padding 2, indent 20, leaf labels 15 spaced 0.3, parent labels bold.
    static TreeViewTheme treeTheme();

    static constexpr int kLeftWidth = 380;
    static constexpr int kTreeWidth = 360;
    static constexpr int kEditorHeight = 300;

protected:
    void redraw(const QStringList &ids) override;

private:
    // A right-click or the menu key on the row of key: the row is selected first (the guard asked),
    // then its menu opens at pos.
    QCoro::Task<> menuAsked(QString key, QPoint pos);
    void openMenu(qint64 target, const QPoint &viewportPos);

    TreeView *m_tree;
    CataEditor *m_editor;
    AdListView *m_ads;
    int m_shownLoads = -1;
};
