#pragma once

#include "qcart.pb.h"

#include <QAbstractTableModel>
#include <QPointer>

class RequIndexController;

// The applications of the list's selected tab as a table of nine columns: flow, number, created,
// applicant, project, quantity, merchant, delivery, status. It follows the controller: a page that
// arrived is appended, a new first page or another tab replaces the rows.
class RequListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 9;
    // Column widths: the header's titles, and the cells (the same less 10 between cells).
    static constexpr int kHeaderWidths[kColumns] = {90, 200, 180, 160, 300, 40, 200, 60, 90};

    explicit RequListModel(RequIndexController *controller, QObject *parent = nullptr);

    // Takes the controller's current tab and lists.
    void sync();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The application of a row, or null.
    const qcart::RequInfo *requAt(int row) const;
    int tab() const { return m_tab; }

private:
    QPointer<RequIndexController> m_controller;
    int m_tab = -1;
    quint64 m_generation = 0; // the controller's list epoch shown
    int m_rows = 0;
};
