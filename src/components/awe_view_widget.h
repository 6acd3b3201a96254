#pragma once

#include "models/awe_model.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class TextWidget;
class RadioWidget;

// An unanswered question as the filling user will see it (the editors' preview). Titles are kept
// within the window width less 80.
class AweViewWidget : public QWidget {
    Q_OBJECT
public:
    // awe may be null: nothing is shown.
    explicit AweViewWidget(const AweModel *awe, QWidget *parent = nullptr);

    TextWidget *titleText() const { return m_title; }
    const QList<RadioWidget *> &radios() const { return m_radios; }
    // The indicator's unit and "[range]" (null when not shown).
    TextWidget *unitText() const { return m_unit; }
    TextWidget *rangeText() const { return m_range; }
    // The outlined box standing for the answer input (null for choice and picture questions).
    QWidget *inputBox() const { return m_box; }
    // The placeholder picture of a picture question (null otherwise).
    QWidget *picture() const { return m_picture; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitToWindow();

    QPointer<QWidget> m_window;
    qint64 m_kind = -1;
    TextWidget *m_title = nullptr;
    QList<RadioWidget *> m_radios;
    TextWidget *m_unit = nullptr;
    TextWidget *m_range = nullptr;
    QWidget *m_box = nullptr;
    QWidget *m_picture = nullptr;
};
