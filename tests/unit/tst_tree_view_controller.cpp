// The tree's value types: finding, replacing and toggling nodes, the selection, equality and the
// map and text forms.
#include "models/tree_view_controller.h"
#include "support/test_env.h"

#include <QtTest>

namespace {

// Leaves get the label "L" plus the key, no children and the default icon, parent and expanded
// values. asMapOrderAndText shows these defaults as TreeIcons::folder, false and false.
Node leaf(const QString &key, qint64 data = 0)
{
    Node node;
    node.key = key;
    node.label = QStringLiteral("L") + key;
    node.data = data;
    return node;
}

// The "P" prefix keeps branch labels apart from leaf labels in assertions. Setting folderOpen and
// the parent flag lets the equality rows vary each of them.
Node branch(const QString &key, QList<Node> children)
{
    Node node;
    node.key = key;
    node.label = QStringLiteral("P") + key;
    node.icon = TreeIcons::folderOpen;
    node.children = std::move(children);
    node.parent = true;
    return node;
}

// Builds a controller by value, so every test works on its own copy of the roots.
TreeViewController tree(QList<Node> roots, std::optional<QString> selectedKey = std::nullopt)
{
    TreeViewController c;
    c.children = std::move(roots);
    c.selectedKey = std::move(selectedKey);
    return c;
}

// 1 (2 (3, 4), 5), 6 (7)
QList<Node> sample()
{
    // Each leaf's data equals its depth, counting roots as 1: leaves 3 and 4 sit under 1 and 2,
    // and leaves 5 and 7 sit one level down.
    return {branch("1", {branch("2", {leaf("3", 3), leaf("4", 3)}), leaf("5", 2)}), branch("6", {leaf("7", 2)})};
}

QString text(const QList<Node> &roots)
{
    // Trees are compared through their text form. Node equality checks children only by count,
    // while the text covers every level.
    return tree(roots).toString();
}

} // namespace

class TstTreeViewController : public QObject {
    Q_OBJECT

private slots:
    void getNodeFindsTheFirstInDisplayOrder_data()
    {
        QTest::addColumn<QList<Node>>("roots");
        QTest::addColumn<QString>("key");
        // The search is depth first, taking the roots in order.
        QTest::addColumn<QString>("label"); // empty: none found

        QTest::newRow("empty tree") << QList<Node>{} << "1" << "";
        QTest::newRow("absent key") << sample() << "99" << "";
        QTest::newRow("root") << sample() << "6" << "P6";
        QTest::newRow("deep") << sample() << "4" << "L4";
        // The same key deep in the first root and as the second root: depth first wins.
        Node deep = leaf("dup");
        deep.label = "deep";
        Node late = leaf("dup");
        late.label = "late";
        // "deep" lies two levels under the first root, while "late" is the second root. Pre-order
        // reaches "deep" first, so a breadth-first search would fail this row.
        QTest::newRow("duplicate, depth first") << QList<Node>{branch("a", {branch("b", {deep})}), late} << "dup"
                                                << "deep";
        // A child of a node marked as a parent without children is still searched through children.
        QTest::newRow("parent flag without children") << QList<Node>{branch("a", {}), leaf("b")} << "b" << "Lb";
    }
    void getNodeFindsTheFirstInDisplayOrder()
    {
        QFETCH(QList<Node>, roots);
        QFETCH(QString, key);
        QFETCH(QString, label);
        const TreeViewController c = tree(roots);
        // The hit is a copy of the node, held in an optional.
        const std::optional<Node> hit = c.getNode(key);
        QCOMPARE(hit.has_value(), !label.isEmpty());
        if (hit)
            QCOMPARE(hit->label, label);
    }

    void getNodeUnderAParent()
    {
        const TreeViewController c = tree(sample());
        // Passing a parent limits the search to the nodes beneath that node.
        const Node six = *c.getNode("6");
        QCOMPARE(c.getNode("7", &six)->label, QString("L7"));
        // Node 3 lives under root 1, so it is not found under 6.
        QVERIFY(!c.getNode("3", &six)); // outside that parent
    }

    void updateNodeWithAnAbsentKeyKeepsTheTree()
    {
        const TreeViewController c = tree(sample());
        // updateNode returns a new root list and leaves the controller as it was.
        const QList<Node> same = c.updateNode("99", leaf("x"));
        QCOMPARE(text(same), text(c.children));
    }

    void updateNodeReplacesEveryMatch()
    {
        // "d" twice, in different subtrees, and once inside a node of the same key.
        Node inner = branch("d", {leaf("d")});
        const TreeViewController c = tree({branch("a", {leaf("d"), leaf("b")}), inner, leaf("c")});
        Node fresh = leaf("d");
        fresh.label = "fresh";
        const QList<Node> out = c.updateNode("d", fresh);
        QCOMPARE(out.size(), 3);
        QCOMPARE(out[0].children[0].label, QString("fresh"));
        QCOMPARE(out[0].children[1].label, QString("Lb"));
        // The old subtree of a replaced node is gone with it.
        QCOMPARE(out[1].label, QString("fresh"));
        QVERIFY(out[1].children.isEmpty());
        QCOMPARE(out[2].label, QString("Lc"));
        // The controller itself is untouched.
        QCOMPARE(c.children[1].children.size(), 1);
    }

    void updateNodeUnderAParentAnswersThatParentsChildren()
    {
        const TreeViewController c = tree(sample());
        const Node one = *c.getNode("1");
        // With a parent given, the result is that parent's children (nodes 2 and 5), not the
        // roots. Node 5 comes back carrying data 9.
        const QList<Node> out = c.updateNode("5", leaf("5", 9), &one);
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0].key, QString("2"));
        QCOMPARE(out[1].data, 9);
    }

    void toggleNode()
    {
        const TreeViewController c = tree(sample());
        // toggleNode also returns new roots. The controller still reports node 2 closed, because
        // expanded starts false.
        const QList<Node> once = c.toggleNode("2");
        QVERIFY(c.getNode("2").has_value() && !c.getNode("2")->expanded);
        // copyWith builds a controller over the toggled roots so that getNode can read the new
        // state.
        const TreeViewController opened = c.copyWith(once);
        QVERIFY(opened.getNode("2")->expanded);
        // Every other field stays.
        QCOMPARE(opened.getNode("2")->children.size(), 2);
        QCOMPARE(opened.getNode("2")->label, QString("P2"));
        // Twice: as before.
        QCOMPARE(text(opened.toggleNode("2")), text(c.children));
        // An absent key: the roots as they are.
        QCOMPARE(text(c.toggleNode("99")), text(c.children));
    }

    void toggleNodeWithDuplicatesTakesTheFirst()
    {
        // Both "d" become the toggled copy of the first one.
        Node first = branch("d", {leaf("x")});
        Node second = leaf("d");
        // The second node was already expanded. It keeps expanded true only because it is
        // overwritten, and its one child comes from the first node.
        second.expanded = true;
        const TreeViewController c = tree({first, second});
        const QList<Node> out = c.toggleNode("d");
        QVERIFY(out[0].expanded);
        QVERIFY(out[1].expanded);
        QCOMPARE(out[1].children.size(), 1);
    }

    void selectedNode_data()
    {
        QTest::addColumn<std::optional<QString>>("selectedKey");
        QTest::addColumn<QString>("label"); // empty: none
        QTest::newRow("no key") << std::optional<QString>() << "";
        // An empty key counts the same as no selection.
        QTest::newRow("empty key") << std::optional<QString>(QString()) << "";
        // Only the key is stored, and the node is looked up afresh each time, so a stale key gives
        // none.
        QTest::newRow("key no longer in the tree") << std::optional<QString>("99") << "";
        QTest::newRow("root") << std::optional<QString>("1") << "P1";
        QTest::newRow("deep") << std::optional<QString>("3") << "L3";
    }
    void selectedNode()
    {
        QFETCH(std::optional<QString>, selectedKey);
        QFETCH(QString, label);
        const TreeViewController c = tree(sample(), selectedKey);
        const std::optional<Node> node = c.selectedNode();
        QCOMPARE(node.has_value(), !label.isEmpty());
        if (node)
            QCOMPARE(node->label, label);
    }

    void copyWithKeepsWhatIsOmitted()
    {
        // copyWith takes optional roots and then an optional selected key, and std::nullopt keeps
        // the current value.
        const TreeViewController c = tree(sample(), "3");
        QCOMPARE(c.copyWith().toString(), c.toString());
        QCOMPARE(*c.copyWith().selectedKey, QString("3"));
        QCOMPARE(*c.copyWith(std::nullopt, QString("5")).selectedKey, QString("5"));
        QCOMPARE(c.copyWith(QList<Node>{leaf("z")}).children.size(), 1);
        QCOMPARE(*c.copyWith(QList<Node>{leaf("z")}).selectedKey, QString("3"));
    }

    void nodeCopyWithAndIsParent()
    {
        Node n = branch("p", {leaf("a")});
        n.data = 7;
        // Node::copyWith takes optional children and then an optional expanded flag. Every other
        // field, data and icon included, is carried over.
        const Node closedEmpty = n.copyWith(QList<Node>{}, false);
        QVERIFY(closedEmpty.children.isEmpty());
        // isParent holds when the parent flag is set or when the children list is not empty, as
        // the two cases below show.
        QVERIFY(closedEmpty.isParent()); // the parent flag alone
        QCOMPARE(closedEmpty.data, 7);
        QCOMPARE(closedEmpty.icon, TreeIcons::folderOpen);
        QVERIFY(!leaf("x").isParent());
        Node withChildren = leaf("x");
        withChildren.children = {leaf("y")};
        QVERIFY(withChildren.isParent());
    }

    void equalityAndHash_data()
    {
        QTest::addColumn<Node>("a");
        QTest::addColumn<Node>("b");
        QTest::addColumn<bool>("equal");
        // Equality covers label, icon, expanded, the parent flag and the child count. It ignores
        // data and what the children contain.
        const Node base = branch("k", {leaf("a"), leaf("b")});
        Node otherData = base;
        otherData.data = 42;
        Node otherChildren = base.copyWith(QList<Node>{leaf("x"), leaf("y")});
        QTest::newRow("data not compared") << base << otherData << true;
        // The children differ in keys but not in number, so the nodes compare equal.
        QTest::newRow("children compared by count only") << base << otherChildren << true;
        QTest::newRow("child count") << base << base.copyWith(QList<Node>{leaf("a")}) << false;
        QTest::newRow("expanded") << base << base.copyWith(std::nullopt, true) << false;
        Node otherLabel = base;
        otherLabel.label = "other";
        QTest::newRow("label") << base << otherLabel << false;
        Node otherIcon = base;
        otherIcon.icon = TreeIcons::folder;
        QTest::newRow("icon") << base << otherIcon << false;
        Node notParent = base;
        notParent.parent = false;
        QTest::newRow("parent flag") << base << notParent << false;
    }
    void equalityAndHash()
    {
        QFETCH(Node, a);
        QFETCH(Node, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        QVERIFY(a == a);
        // Nodes that differ in what the hash covers hash differently here.
        if (!equal)
            QVERIFY(qHash(a) != qHash(b));
        // A copy must hash the same as its source.
        QCOMPARE(qHash(a), qHash(Node(a)));
    }

    void asMapOrderAndText()
    {
        Node n = leaf("12", 3);
        n.label = "心血管";
        // ordered_json keeps insertion order, so the nine keys come out in the order asMap writes
        // them.
        const nlohmann::ordered_json map = n.asMap();
        QStringList keys;
        for (auto it = map.begin(); it != map.end(); ++it)
            keys.append(QString::fromStdString(it.key()));
        QCOMPARE(keys, QStringList({"key", "label", "icon", "iconColor", "selectedIconColor", "expanded", "parent",
                                    "children", "data"}));
        QVERIFY(map["children"].is_array() && map["children"].empty());
        // Unset colours are written as null rather than left out.
        QVERIFY(map["iconColor"].is_null() && map["selectedIconColor"].is_null());
        // toString is the compact dump of asMap. It has no spaces, leaves non-ASCII text unescaped
        // and writes the icon value unquoted.
        QCOMPARE(n.toString(), QString("{\"key\":\"12\",\"label\":\"心血管\",\"icon\":%1,\"iconColor\":null,"
                                       "\"selectedIconColor\":null,\"expanded\":false,\"parent\":false,"
                                       "\"children\":[],\"data\":3}")
                                   .arg(TreeIcons::folder));
        // Children nest, and the controller's forms are the list of the roots'.
        const TreeViewController c = tree({branch("1", {n})});
        // A controller's map is the array of its roots' maps, so an empty controller prints "[]".
        const nlohmann::ordered_json list = c.asMap();
        QVERIFY(list.is_array());
        QCOMPARE(list.size(), size_t(1));
        QCOMPARE(QString::fromStdString(list[0]["children"][0]["label"].get<std::string>()), QString("心血管"));
        QVERIFY(c.toString().startsWith("[{\"key\":\"1\""));
        QCOMPARE(TreeViewController().toString(), QString("[]"));
    }
};

QEL_TEST_GUILESS_MAIN(TstTreeViewController)
#include "tst_tree_view_controller.moc"
