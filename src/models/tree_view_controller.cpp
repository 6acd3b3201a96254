/*
 * Works on a tree held as a value: findNode searches depth first, replaced rebuilds only the path
 * down to each match, and the controller's methods build new root lists or a new controller from
 * these. getNode and updateNode search the roots unless a parent node is given, whose children are
 * searched instead.
 */
#include "models/tree_view_controller.h"

#include "models/json_decode.h"

namespace {

// Returns a pointer into nodes, valid while that list lives unchanged; the first match in display
// order wins, a node coming before its own children.
const Node *findNode(const QList<Node> &nodes, const QString &key)
{
    for (const Node &node : nodes) {
        if (node.key == key)
            return &node;
        if (node.isParent())
            if (const Node *hit = findNode(node.children, key))
                return hit;
    }
    return nullptr;
}

// The list with every node of key replaced; *changed tells whether anything was, so that an
// untouched list (and every untouched subtree) is shared with the old one instead of copied.
QList<Node> replaced(const QList<Node> &nodes, const QString &key, const Node &newNode, bool *changed)
{
    QList<Node> out;
    *changed = false;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const Node &node = nodes[i];
        std::optional<Node> next;
        if (node.key == key) {
            next = newNode;
        } else if (node.isParent()) {
            bool below = false;
            QList<Node> children = replaced(node.children, key, newNode, &below);
            // A parent is rebuilt only when something below it changed, with its other fields
            // kept.
            if (below)
                next = node.copyWith(std::move(children));
        }
        // Example: nodes [A, B, C] with B matching; at i 0 nothing is copied, at i 1 A is copied
        // in before B's replacement, and C follows, giving [A, B', C].
        if (next && !*changed) {
            *changed = true;
            out.reserve(nodes.size());
            out.append(nodes.mid(0, i));
        }
        if (*changed)
            out.append(next ? *next : node);
    }
    return *changed ? out : nodes;
}

} // namespace

std::optional<Node> TreeViewController::getNode(const QString &key, const Node *parent) const
{
    const Node *hit = findNode(parent ? parent->children : children, key);
    return hit ? std::optional<Node>(*hit) : std::nullopt;
}

QList<Node> TreeViewController::updateNode(const QString &key, const Node &newNode, const Node *parent) const
{
    bool changed = false;
    return replaced(parent ? parent->children : children, key, newNode, &changed);
}

QList<Node> TreeViewController::toggleNode(const QString &key) const
{
    // Only the first match decides the new expanded flag; updateNode then puts that copy in place
    // of every node with the key.
    const Node *node = findNode(children, key);
    if (!node)
        return children;
    return updateNode(key, node->copyWith(std::nullopt, !node->expanded));
}

TreeViewController TreeViewController::copyWith(std::optional<QList<Node>> newChildren,
                                                 std::optional<QString> newSelectedKey) const
{
    TreeViewController copy = *this;
    if (newChildren)
        copy.children = std::move(*newChildren);
    if (newSelectedKey)
        copy.selectedKey = std::move(*newSelectedKey);
    return copy;
}

std::optional<Node> TreeViewController::selectedNode() const
{
    if (!selectedKey || selectedKey->isEmpty())
        return std::nullopt;
    return getNode(*selectedKey);
}

nlohmann::ordered_json TreeViewController::asMap() const
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Node &node : children)
        list.push_back(node.asMap());
    return list;
}

QString TreeViewController::toString() const
{
    return QString::fromStdString(json_decode::dump(asMap()));
}
