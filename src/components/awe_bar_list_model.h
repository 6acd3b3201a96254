#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <optional>

// The lines of a question, topic or template list: each a kind (for its icon) and a label, one of
// them selected.
class AweBarListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // qint64, or invalid without a kind
        SelectedRole,                // bool
    };

    struct Row {
        std::optional<qint64> kind; // a question kind (0-3) or a topic kind plus 10
        QString label;
        bool operator==(const Row &) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    // Replaces the lines; selected is a row or -1.
    void setRows(QList<Row> rows, int selected);
    const QList<Row> &rows() const { return m_rows; }
    int selected() const { return m_selected; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<Row> m_rows;
    int m_selected = -1;
};
