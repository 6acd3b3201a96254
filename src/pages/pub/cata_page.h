#pragma once

#include "controls/tree_view_theme.h"
#include "ui/page_widget.h"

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
    // The context menu as the tree's right-click opens it (not shown).
    QMenu *makeMenu();

    // The category tree's look: the selected row 0xFF0000BA with white label and icon, icons 22,
    // plus/minus 20, padding 2, indent 20, leaf labels 15 spaced 0.3, parent labels bold.
    static TreeViewTheme treeTheme();

    static constexpr int kLeftWidth = 380;
    static constexpr int kTreeWidth = 360;
    static constexpr int kEditorHeight = 300;

protected:
    void redraw(const QStringList &ids) override;

private:
    void openMenu(const QPoint &viewportPos);

    TreeView *m_tree;
    CataEditor *m_editor;
    AdListView *m_ads;
    int m_shownLoads = -1;
};
