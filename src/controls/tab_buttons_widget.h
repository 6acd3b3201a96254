#pragma once

#include <QList>
#include <QScrollArea>
#include <QStringList>

class ButtonWidget;
class QHBoxLayout;

struct TabButtonsOptions {
    int height = 32;
    int radius = 16;
    int indent = 0; // space before the first tab
    int spacing = 8;
};

// A row of tabs as small filled buttons that scrolls sideways (wheel, or the keyboard moving the
// focus) when wider than its place: the selected one filled with the primary colour and written in
// the on-primary colour, the others transparent and written in the primary colour. Tapping a tab
// reports its index; the owner decides the selection.
class TabButtonsWidget final : public QScrollArea {
    Q_OBJECT
public:
    using Options = TabButtonsOptions;

    explicit TabButtonsWidget(const QStringList &labels, int selected = 0, Options options = {},
                              QWidget *parent = nullptr);

    int count() const { return int(m_buttons.size()); }
    int selected() const { return m_selected; }
    void setSelected(int index);
    QString label(int index) const;
    void setLabel(int index, const QString &label);
    ButtonWidget *button(int index) const { return m_buttons.value(index); }

signals:
    void tapped(int index);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void restyle(int index);

    QList<ButtonWidget *> m_buttons;
    int m_selected = -1;
};
