#pragma once

#include "models/tree_node.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>

#include <optional>

// The state of a tree view, as a value: the roots and the selected key. No operation changes the
// controller; each answers a new root list or a new controller, which the owner stores and shows.
class TreeViewController {
public:
    QList<Node> children;               // the roots, in display order
    std::optional<QString> selectedKey; // none or empty: nothing selected

    // The first node with this key among the roots (or parent's children), depth first in display
    // order; none when absent.
    std::optional<Node> getNode(const QString &key, const Node *parent = nullptr) const;
    // The roots (or parent's children) with every node of this key replaced by newNode (its old
    // subtree is not searched further). Lists without a match are returned as they were.
    QList<Node> updateNode(const QString &key, const Node &newNode, const Node *parent = nullptr) const;
    // The roots with the first node of this key expanded or collapsed the other way (every node of
    // that key is replaced by it); unchanged when no node has the key.
    QList<Node> toggleNode(const QString &key) const;
    TreeViewController copyWith(std::optional<QList<Node>> children = std::nullopt,
                                std::optional<QString> selectedKey = std::nullopt) const;
    // The node of selectedKey; none when nothing is selected or the key is not in the tree.
    std::optional<Node> selectedNode() const;

    // The list of the roots' maps (Node::asMap).
    nlohmann::ordered_json asMap() const;
    // The JSON text of asMap().
    QString toString() const;
};
