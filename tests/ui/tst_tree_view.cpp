// The tree view control: what a tap, a double tap and the keyboard do for every flag combination,
// the look of rows, the expand animation, and that the control never changes its controller.
#include "controls/tree_view.h"
#include "pages/pub/cata_page.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "ui/app_theme.h"

#include <QScrollBar>
#include <QtTest>

namespace {

Node leaf(const QString &key, const QString &label, qint64 depth)
{
    Node node;
    node.key = key;
    node.label = label;
    node.data = depth;
    return node;
}

Node branch(const QString &key, const QString &label, qint64 depth, QList<Node> children, bool expanded = false)
{
    Node node = leaf(key, label, depth);
    node.icon = TreeIcons::folderOpen;
    node.children = std::move(children);
    node.parent = true;
    node.expanded = expanded;
    return node;
}

// p (c1, c2 (g)), e (marked a parent, no children), l
TreeViewController sample(std::optional<QString> selected = std::nullopt)
{
    TreeViewController c;
    c.children = {branch("p", "器械", 1, {leaf("c1", "血压计", 2), branch("c2", "制氧机", 2, {leaf("g", "家用", 3)})}),
                  branch("e", "空目录", 1, {}), leaf("l", "药品", 1)};
    c.selectedKey = std::move(selected);
    return c;
}

// A tree view in a window with an owner that records what the view reports and, when answering,
// does what the screens do: a tap selects, an expansion toggles the node.
struct Owner {
    QWidget window;
    TreeView *view = nullptr;
    TreeViewController ctrl;
    QStringList taps;
    QList<QPair<QString, bool>> expands;
    bool answer = true;

    Owner(bool allowParentSelect, bool supportParentDoubleTap, TreeViewController start = sample())
        : ctrl(std::move(start))
    {
        TreeView::Options options;
        options.theme = CataPage::treeTheme();
        options.allowParentSelect = allowParentSelect;
        options.supportParentDoubleTap = supportParentDoubleTap;
        options.onNodeTap = [this](const QString &key) {
            taps << key;
            if (answer) {
                ctrl = ctrl.copyWith(std::nullopt, key);
                view->setController(ctrl);
            }
        };
        options.onNodeExpand = [this](const QString &key, bool expanded) {
            expands.append({key, expanded});
            if (answer) {
                ctrl = ctrl.copyWith(ctrl.toggleNode(key));
                view->setController(ctrl);
            }
        };
        view = new TreeView(ctrl, options, &window);
        view->setGeometry(0, 0, 360, 300);
        window.resize(360, 300);
        window.setAutoFillBackground(true);
        window.show();
    }

    QWidget *vp() const { return view->viewport(); }
    void click(const QPoint &pos) { QTest::mouseClick(vp(), Qt::LeftButton, {}, pos); }
    // What the window system delivers for a double click: press, release, double click, release.
    void doubleClick(const QPoint &pos)
    {
        QTest::mouseClick(vp(), Qt::LeftButton, {}, pos);
        QTest::mouseDClick(vp(), Qt::LeftButton, {}, pos);
        QTest::mouseRelease(vp(), Qt::LeftButton, {}, pos);
    }
    void settle()
    {
        QTRY_VERIFY(!view->isAnimating());
    }
};

QColor pixel(QWidget *w, const QPoint &pos)
{
    return w->grab().toImage().pixelColor(pos * w->devicePixelRatioF());
}

} // namespace

class TstTreeView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppTheme::instance().apply(AppTheme::light()); }

    // The tap table, for a leaf and a parent, with all four flag combinations.
    void tapTable_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("doubleTap");
        QTest::addColumn<bool>("parentSelect");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QString>("expands"); // "key:open" items

        for (bool dt : {false, true})
            for (bool ps : {false, true}) {
                const QString flags = QStringLiteral(" dt=%1 ps=%2").arg(dt).arg(ps);
                QTest::newRow(qPrintable("leaf tap" + flags)) << "l" << dt << ps << "tap" << QStringList{"l"} << "";
                // Two taps on a leaf are two taps.
                QTest::newRow(qPrintable("leaf double" + flags))
                    << "l" << dt << ps << "double" << QStringList{"l", "l"} << "";
                // The expander opens and closes whatever the flags.
                QTest::newRow(qPrintable("expander" + flags)) << "p" << dt << ps << "expander" << QStringList{}
                                                              << "p:1";
            }
        QTest::newRow("parent tap, dt ps") << "p" << true << true << "tap" << QStringList{"p"} << "";
        QTest::newRow("parent double, dt ps") << "p" << true << true << "double" << QStringList{"p"} << "p:1";
        QTest::newRow("parent tap, dt") << "p" << true << false << "tap" << QStringList{} << "p:1";
        // The first click opens; the double tap itself does nothing more.
        QTest::newRow("parent double, dt") << "p" << true << false << "double" << QStringList{} << "p:1";
        QTest::newRow("parent tap, ps") << "p" << false << true << "tap" << QStringList{"p"} << "";
        QTest::newRow("parent double, ps") << "p" << false << true << "double" << QStringList{"p", "p"} << "";
        QTest::newRow("parent tap, none") << "p" << false << false << "tap" << QStringList{} << "p:1";
        QTest::newRow("parent double, none") << "p" << false << false << "double" << QStringList{} << "p:1 p:0";
    }
    void tapTable()
    {
        QFETCH(QString, key);
        QFETCH(bool, doubleTap);
        QFETCH(bool, parentSelect);
        QFETCH(QString, gesture);
        QFETCH(QStringList, taps);
        QFETCH(QString, expands);

        Owner o(parentSelect, doubleTap);
        o.answer = false; // the bare control: nothing answers
        QVERIFY(QTest::qWaitForWindowExposed(&o.window));
        const QString before = o.view->controller().toString();
        const QPoint label = o.view->labelRect(key).center();
        if (gesture == "tap")
            o.click(label);
        else if (gesture == "double")
            o.doubleClick(label);
        else
            o.click(o.view->expanderRect(key).center());

        QCOMPARE(o.taps, taps);
        QStringList reported;
        for (const auto &[k, open] : o.expands)
            reported << QStringLiteral("%1:%2").arg(k).arg(int(open));
        QCOMPARE(reported.join(' '), expands);
        // The control never changes the controller it was given.
        QCOMPARE(o.view->controller().toString(), before);
    }

    void aClickOutsideTheLabelDoesNothing()
    {
        Owner o(true, true);
        QVERIFY(QTest::qWaitForWindowExposed(&o.window));
        // The indent left of a child row belongs to no tap area.
        o.click(o.view->expanderRect("p").center());
        o.settle();
        const QRect child = o.view->rowRect("c1");
        QVERIFY(child.x() > 0);
        o.click(QPoint(child.x() - 5, child.center().y()));
        QVERIFY(o.taps.isEmpty());
        QCOMPARE(o.expands.size(), 1);
        // Press on one row and release on another: no tap either.
        QTest::mousePress(o.vp(), Qt::LeftButton, {}, o.view->labelRect("c1").center());
        QTest::mouseRelease(o.vp(), Qt::LeftButton, {}, o.view->labelRect("l").center());
        QVERIFY(o.taps.isEmpty());
    }

    void openingAndClosingAnimate()
    {
        Owner o(true, true);
        QVERIFY(QTest::qWaitForWindowExposed(&o.window));
        QCOMPARE(o.view->visibleKeys(), QStringList({"p", "e", "l"}));
        const int closedE = o.view->rowRect("e").y();

        o.click(o.view->expanderRect("p").center());
        QCOMPARE(o.expands.value(0), qMakePair(QString("p"), true));
        QVERIFY(o.view->isAnimating());
        QVERIFY(o.ctrl.getNode("p")->expanded); // the owner answered
        o.settle();
        QCOMPARE(o.view->visibleKeys(), QStringList({"p", "c1", "c2", "e", "l"}));
        // The rows below moved down by the two child rows.
        QCOMPARE(o.view->rowRect("e").y(), closedE + o.view->rowRect("c1").height() + o.view->rowRect("c2").height());
        // A grandchild is closed: c2 opens on its own.
        o.click(o.view->expanderRect("c2").center());
        o.settle();
        QCOMPARE(o.view->visibleKeys(), QStringList({"p", "c1", "c2", "g", "e", "l"}));

        // Closing: the rows stay while the column shrinks, then go.
        o.click(o.view->expanderRect("p").center());
        QVERIFY(o.view->isAnimating());
        QVERIFY(!o.view->isOpen("p"));
        o.settle();
        QCOMPARE(o.view->visibleKeys(), QStringList({"p", "e", "l"}));
        QCOMPARE(o.view->rowRect("e").y(), closedE);
        // Opened again, the child column starts afresh from the nodes: c2 is still expanded in
        // the owner's tree, so its child shows at once.
        o.click(o.view->expanderRect("p").center());
        o.settle();
        QCOMPARE(o.view->visibleKeys(), QStringList({"p", "c1", "c2", "g", "e", "l"}));
    }

    void aParentWithoutChildrenOpensEmpty()
    {
        Owner o(true, true);
        QVERIFY(QTest::qWaitForWindowExposed(&o.window));
        QVERIFY(!o.view->expanderRect("e").isEmpty());
        QVERIFY(o.view->expanderRect("l").isEmpty());
        const int lY = o.view->rowRect("l").y();
        o.click(o.view->expanderRect("e").center());
        o.settle();
        QVERIFY(o.view->isOpen("e"));
        QVERIFY(o.ctrl.getNode("e")->expanded);
        QCOMPARE(o.view->visibleKeys(), QStringList({"p", "e", "l"}));
        QCOMPARE(o.view->rowRect("l").y(), lY);
    }

    void rowsKeepTheirStateByPosition()
    {
        Owner o(true, true);
        o.answer = false;
        QVERIFY(QTest::qWaitForWindowExposed(&o.window));
        // Opened by the user while the owner keeps its node collapsed: the row shows its children.
        o.click(o.view->expanderRect("p").center());
        o.settle();
        QVERIFY(o.view->isOpen("p"));
        QCOMPARE(o.view->visibleKeys().size(), 5);
        // A new controller with other labels at the same places keeps the row open.
        TreeViewController renamed = sample();
        renamed.children[0].label = "医疗器械";
        o.view->setController(renamed);
        QVERIFY(o.view->isOpen("p"));
        QCOMPARE(o.view->visibleKeys().size(), 5);
        // A controller whose node turns expanded and back closes it: the flag changed.
        o.view->setController(renamed.copyWith(renamed.toggleNode("p")));
        o.view->setController(renamed);
        o.settle();
        QVERIFY(!o.view->isOpen("p"));
        QCOMPARE(o.view->visibleKeys().size(), 3);
        // A first display of an expanded node shows its children without animating.
        TreeViewController open = sample();
        open.children[0].expanded = true;
        TreeView fresh(open);
        fresh.resize(300, 300);
        QVERIFY(!fresh.isAnimating());
        QCOMPARE(fresh.visibleKeys().size(), 5);
    }

    void selectedRowAndIndentLook()
    {
        TreeViewController start = sample("c1");
        start.children[0].expanded = true;
        Owner o(true, true, start);
        QVERIFY(QTest::qWaitForWindowExposed(&o.window));
        const QRect sel = o.view->rowRect("c1");
        const QRect other = o.view->rowRect("l");
        // The selected row's background is the scheme's primary; the others have none.
        QCOMPARE(pixel(o.vp(), QPoint(sel.right() - 3, sel.center().y())), QColor(0xFF0000BAu));
        QVERIFY(pixel(o.vp(), QPoint(other.right() - 3, other.center().y())) != QColor(0xFF0000BAu));
        // Its icon and label are drawn in onPrimary (white) over it.
        const QImage img = o.vp()->grab().toImage();
        const qreal dpr = o.vp()->devicePixelRatioF();
        const auto whiteIn = [&](const QRect &r) {
            int white = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    white += img.pixelColor(QPoint(x, y) * dpr) == QColor(Qt::white);
            return white;
        };
        QVERIFY(whiteIn(o.view->iconRect("c1")) > 10);
        QVERIFY(whiteIn(o.view->textRect("c1")) > 10);
        QCOMPARE(whiteIn(o.view->textRect("l")), 0);
        // A child column starts childIndent further right; a leaf label 2 left of a parent's.
        QCOMPARE(o.view->rowRect("c1").x() - o.view->rowRect("p").x(), 20);
        QCOMPARE(o.view->labelRect("c1").x(), o.view->labelRect("c2").x() - 2);
        QCOMPARE(o.view->labelRect("l").x(), o.view->labelRect("p").x() - 2);
        // Rows: the icon 22 and padding 2 above and below at least, the expander box 22.
        QVERIFY(o.view->rowRect("l").height() >= 26);
        QCOMPARE(o.view->expanderRect("p").size(), QSize(22, 22));
        saveShot(&o.window, "tree_view_light");
        AppTheme::instance().apply(AppTheme::dark());
        saveShot(&o.window, "tree_view_dark");
        AppTheme::instance().apply(AppTheme::light());
    }

    void longLabelsWrap()
    {
        TreeViewController c;
        Node longLeaf;
        longLeaf.key = "x";
        longLeaf.label = "一个很长很长很长很长很长很长很长很长很长很长很长很长的分类名称";
        c.children = {longLeaf, leaf("y", "短", 1)};
        TreeView view(c);
        view.resize(200, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.rowRect("x").height() > 2 * view.rowRect("y").height() - 10);
        QCOMPARE(view.rowRect("y").y(), view.rowRect("x").bottom() + 1);
    }

    void keyboard()
    {
        Owner o(true, true);
        QVERIFY(QTest::qWaitForWindowExposed(&o.window));
        o.view->setFocus();
        QVERIFY(o.view->currentKey().isEmpty());
        // The first key puts the cursor on the first row (no selection yet).
        QTest::keyClick(o.view, Qt::Key_Down);
        QCOMPARE(o.view->currentKey(), QString("p"));
        QVERIFY(o.taps.isEmpty());
        // Right opens a closed parent, then goes to its first child.
        QTest::keyClick(o.view, Qt::Key_Right);
        QCOMPARE(o.expands.value(0), qMakePair(QString("p"), true));
        o.settle();
        QTest::keyClick(o.view, Qt::Key_Right);
        QCOMPARE(o.view->currentKey(), QString("c1"));
        QTest::keyClick(o.view, Qt::Key_Down);
        QCOMPARE(o.view->currentKey(), QString("c2"));
        // Enter and Space act like a click on the label: here (parents selectable) a tap.
        QTest::keyClick(o.view, Qt::Key_Return);
        QCOMPARE(o.taps, QStringList{"c2"});
        QCOMPARE(*o.ctrl.selectedKey, QString("c2"));
        QTest::keyClick(o.view, Qt::Key_Down);
        QTest::keyClick(o.view, Qt::Key_Space);
        QCOMPARE(o.taps, QStringList({"c2", "e"}));
        // Left from a child goes to its parent, and Left on an open parent closes it.
        QTest::keyClick(o.view, Qt::Key_Up);
        QTest::keyClick(o.view, Qt::Key_Left);
        QCOMPARE(o.view->currentKey(), QString("p"));
        QTest::keyClick(o.view, Qt::Key_Left);
        QCOMPARE(o.expands.value(1), qMakePair(QString("p"), false));
        o.settle();
        QTest::keyClick(o.view, Qt::Key_End);
        QCOMPARE(o.view->currentKey(), QString("l"));
        QTest::keyClick(o.view, Qt::Key_Home);
        QCOMPARE(o.view->currentKey(), QString("p"));
        // Closing a parent with the cursor inside moves the cursor up to it.
        QTest::keyClick(o.view, Qt::Key_Right);
        o.settle();
        QTest::keyClick(o.view, Qt::Key_Down);
        QCOMPARE(o.view->currentKey(), QString("c1"));
        o.click(o.view->expanderRect("p").center());
        QCOMPARE(o.view->currentKey(), QString("p"));
    }

    void keyboardWithoutParentSelect()
    {
        Owner o(false, false);
        QVERIFY(QTest::qWaitForWindowExposed(&o.window));
        o.view->setFocus();
        QTest::keyClick(o.view, Qt::Key_Down);
        // Space on a parent opens it, as a click on its label does with these flags.
        QTest::keyClick(o.view, Qt::Key_Space);
        QVERIFY(o.taps.isEmpty());
        QCOMPARE(o.expands.value(0), qMakePair(QString("p"), true));
        // Esc and Tab are left to the page.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(o.view, &esc);
        QVERIFY(!esc.isAccepted());
    }

    void selectionFollowsTheCursorOnlyThroughTheOwner()
    {
        // A controller given with a selection puts the cursor there; the view selects nothing itself.
        Owner o(true, true, sample("l"));
        o.answer = false;
        QVERIFY(QTest::qWaitForWindowExposed(&o.window));
        o.view->setFocus();
        QCOMPARE(o.view->currentKey(), QString("l"));
        QTest::keyClick(o.view, Qt::Key_Up);
        QCOMPARE(o.view->currentKey(), QString("e"));
        QCOMPARE(*o.view->controller().selectedKey, QString("l"));
        QTest::keyClick(o.view, Qt::Key_Enter);
        QCOMPARE(o.taps, QStringList{"e"});
        QCOMPARE(*o.view->controller().selectedKey, QString("l"));
    }

    void scrollsToTheCursor()
    {
        TreeViewController c;
        for (int i = 0; i < 60; ++i)
            c.children.append(leaf(QString::number(i), QStringLiteral("分类 %1").arg(i), 1));
        Owner o(true, true, c);
        QVERIFY(QTest::qWaitForWindowExposed(&o.window));
        o.view->setFocus();
        QTest::keyClick(o.view, Qt::Key_End);
        QCOMPARE(o.view->currentKey(), QString("59"));
        QVERIFY(o.view->verticalScrollBar()->value() > 0);
        QVERIFY(o.vp()->rect().contains(o.view->rowRect("59")));
        QTest::keyClick(o.view, Qt::Key_PageUp);
        QVERIFY(o.view->currentKey().toInt() < 59);
        QVERIFY(o.vp()->rect().contains(o.view->rowRect(o.view->currentKey())));
    }
};

QEL_TEST_MAIN(TstTreeView)
#include "tst_tree_view.moc"
