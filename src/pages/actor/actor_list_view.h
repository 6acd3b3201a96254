#pragma once

#include "services/qel_acl.h"

#include <QAbstractListModel>
#include <QList>
#include <QListView>

class ViewPictures;

// One staff member as the list shows him.
struct ActorRow {
    qint64 id = 0;  // the staff record
    qint64 uid = 0; // the user, whose picture shows
    QString nick;
    QString acct;
    QList<QelMods> chips;   // the positions set to "1"
    bool malformed = false; // the rights string is not sixteen "0"/"1" parts
};

class ActorListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const QList<ActorRow> &rows() const { return m_rows; }
    const ActorRow *row(int index) const;
    void setRows(const QList<ActorRow> &rows);

private:
    QList<ActorRow> m_rows;
};

// The staff list: per member the picture (52, radius 4), the nickname (100 wide) and account (120
// wide) cut with an ellipsis, the rights chips wrapping in the room left, and a red delete button;
// rows 8 apart. A click on a row or Enter emits tapped, the delete button deleteRequested, the
// Delete key deleteKeyPressed (for the current row).
class ActorListView final : public QListView {
    Q_OBJECT
public:
    explicit ActorListView(QWidget *parent = nullptr);

    ActorListModel *actors() const { return m_model; }
    ViewPictures *pictures() const { return m_pictures; }

    // Where a row's parts are drawn, in viewport coordinates (for tests and hit tests).
    QRect deleteButtonRect(int row) const;
    QRect chipsRect(int row) const;

    static constexpr int kGap = 8;

signals:
    void tapped(int row);
    void deleteRequested(int row);
    void deleteKeyPressed(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    ActorListModel *m_model;
    ViewPictures *m_pictures;
    QPersistentModelIndex m_pressed;
    bool m_pressedDelete = false;
};
