#pragma once

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>

#include <optional>

// Material icon code points the trees use.
namespace TreeIcons {
inline constexpr uint folder = 0xe2c7;
inline constexpr uint folderOpen = 0xe2c8;
inline constexpr uint folderSpecial = 0xe617; // a folder with a star
} // namespace TreeIcons

// One node of a tree view: a value. Changing a tree means building new nodes (copyWith, and
// TreeViewController's updateNode and toggleNode); nothing changes a node in place once it is
// in a tree.
class Node {
public:
    QString key;   // identity within the tree; the screens use a record id in decimal
    QString label; // the text shown
    uint icon = TreeIcons::folder; // Material icon code point shown before the label
    bool expanded = false;
    qint64 data = 0;      // payload; the screens keep the node's depth here
    QList<Node> children; // in display order
    bool parent = false;  // a parent even without children

    bool isParent() const { return !children.isEmpty() || parent; }

    // A new node with these children and/or this expanded flag; the other fields as they are.
    Node copyWith(std::optional<QList<Node>> children = std::nullopt,
                  std::optional<bool> expanded = std::nullopt) const;

    // {"key", "label", "icon", "iconColor": null, "selectedIconColor": null, "expanded", "parent",
    // "children": [...], "data"}, in that order.
    nlohmann::ordered_json asMap() const;
    // The JSON text of asMap().
    QString toString() const;

    // Equal when the same object, or when key, label, icon, expanded and parent are equal and both
    // have as many children; data and the children themselves are not compared.
    friend bool operator==(const Node &a, const Node &b);
};

size_t qHash(const Node &node, size_t seed = 0);
