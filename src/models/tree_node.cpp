/*
 * Builds, compares and hashes tree nodes: copyWith makes changed copies, asMap turns a node and
 * its subtree into ordered JSON, and operator== and qHash let nodes serve as values and hash keys.
 */
#include "models/tree_node.h"

#include "models/json_decode.h"

#include <QHashFunctions>

Node Node::copyWith(std::optional<QList<Node>> newChildren, std::optional<bool> newExpanded) const
{
    // The copy shares the children list until it is changed, since QList is implicitly shared.
    Node copy = *this;
    if (newChildren)
        copy.children = std::move(*newChildren);
    if (newExpanded)
        copy.expanded = *newExpanded;
    return copy;
}

nlohmann::ordered_json Node::asMap() const
{
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["key"] = key.toStdString();
    map["label"] = label.toStdString();
    map["icon"] = icon;
    map["iconColor"] = nullptr;
    map["selectedIconColor"] = nullptr;
    map["expanded"] = expanded;
    map["parent"] = parent;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // Each child is mapped the same way, so the map holds the whole subtree.
    for (const Node &child : children)
        list.push_back(child.asMap());
    map["children"] = std::move(list);
    map["data"] = data;
    return map;
}

QString Node::toString() const
{
    return QString::fromStdString(json_decode::dump(asMap()));
}

bool operator==(const Node &a, const Node &b)
{
    if (&a == &b)
        return true;
    return a.key == b.key && a.label == b.label && a.icon == b.icon && a.expanded == b.expanded &&
           a.parent == b.parent && a.children.size() == b.children.size();
}

size_t qHash(const Node &node, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, node.key);
    seed = combine(seed, node.label);
    seed = combine(seed, node.icon);
    seed = combine(seed, node.expanded);
    seed = combine(seed, node.parent);
    // qHashRange hashes each child with this same function, so the whole subtree feeds the result.
    return qHashRange(node.children.cbegin(), node.children.cend(), seed);
}
