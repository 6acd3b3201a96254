#pragma once

#include "models/awe_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QWidget>

class TextWidget;

// The options of a choice question, one row each: DisplayRole the option's title (quoted, see
// TextQuote; empty when absent), ValueRole its op, SelectedRole whether it shows as chosen (its
// op is the first option's, the group value of the preview).
class AweOptionsModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { ValueRole = Qt::UserRole + 1, SelectedRole };

    explicit AweOptionsModel(const QList<AweOptx> &opts, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<AweOptx> m_opts;
    QString m_group;
};

// An unanswered question as the filling user will see it (the editors' preview). Titles are kept
// within the window width less 80. The options of a choice question are a list of radio buttons
// drawn by the list (any number of them; up to kOptionRows in view, more scroll), the first shown
// as chosen; choosing another does nothing.
class AweViewWidget : public QWidget {
    Q_OBJECT
public:
    // awe may be null: nothing is shown.
    explicit AweViewWidget(const AweModel *awe, QWidget *parent = nullptr);

    TextWidget *titleText() const { return m_title; }
    // The options of a choice question (null for the other kinds).
    QListView *options() const { return m_options; }
    // The indicator's unit and "[range]" (null when not shown).
    TextWidget *unitText() const { return m_unit; }
    TextWidget *rangeText() const { return m_range; }
    // The outlined box standing for the answer input (null for choice and picture questions).
    QWidget *inputBox() const { return m_box; }
    // The placeholder picture of a picture question (null otherwise).
    QWidget *picture() const { return m_picture; }

    static constexpr int kOptionHeight = 32;
    static constexpr int kOptionRows = 8;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitToWindow();

    QPointer<QWidget> m_window;
    qint64 m_kind = -1;
    TextWidget *m_title = nullptr;
    QListView *m_options = nullptr;
    TextWidget *m_unit = nullptr;
    TextWidget *m_range = nullptr;
    QWidget *m_box = nullptr;
    QWidget *m_picture = nullptr;
};
