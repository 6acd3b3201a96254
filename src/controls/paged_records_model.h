#pragma once

#include <QAbstractItemModel>
#include <QList>

// Two protocol messages are the same record when their bytes are.
struct SameMessage {
    template <class Message>
    bool operator()(const Message &a, const Message &b) const
    {
        return a.SerializeAsString() == b.SerializeAsString();
    }
};

// Rows of records that arrive page by page: setRecords() inserts the rows a list gained at its end
// (a further page keeps the view where it is) and replaces the rows for any other list (a refresh).
// Base is QAbstractListModel or QAbstractTableModel; Equal tells two records apart.
template <class Record, class Base, class Equal>
class PagedRecordsModel : public Base {
public:
    using Base::Base;

    void setRecords(const QList<Record> &records)
    {
        bool extends = records.size() >= m_records.size();
        for (qsizetype i = 0; extends && i < m_records.size(); ++i)
            extends = Equal()(records[i], m_records[i]);
        if (!extends) {
            this->beginResetModel();
            m_records = records;
            this->endResetModel();
            return;
        }
        if (records.size() == m_records.size())
            return;
        this->beginInsertRows({}, int(m_records.size()), int(records.size()) - 1);
        m_records.append(records.mid(m_records.size()));
        this->endInsertRows();
    }
    const QList<Record> &records() const { return m_records; }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_records.size()); }

protected:
    const Record *recordAt(const QModelIndex &index) const
    {
        return index.isValid() && index.row() < m_records.size() ? &m_records[index.row()] : nullptr;
    }

private:
    QList<Record> m_records;
};
