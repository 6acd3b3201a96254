#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QVBoxLayout;
class SurfaceButton;

// A side rail of destinations: an icon per entry, with its label beside it when extended (at least
// 160 wide) or under nothing when collapsed (icons only). One entry is selected; selecting one
// tells the owner at once. Optional header text, leading and trailing controls.
class RailWidget final : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QString icon; // Material icon name
        QString label;
    };

    explicit RailWidget(QList<Entry> entries, QWidget *parent = nullptr);

    void setHeader(const QString &text);
    void setLeading(QWidget *leading);
    void setTrailing(QWidget *trailing);
    void setExtended(bool extended);
    bool isExtended() const { return m_extended; }
    // A shadow along the right edge, as a raised rail has.
    void setElevated(bool elevated);

    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    int count() const { return int(m_entries.size()); }
    QString label(int index) const { return m_entries.value(index).label; }
    SurfaceButton *entryButton(int index) const { return m_buttons.value(index); }

signals:
    void selected(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void restyle();

    QList<Entry> m_entries;
    QList<SurfaceButton *> m_buttons;
    QList<class IconWidget *> m_icons;
    QList<class TextWidget *> m_labels;
    QVBoxLayout *m_column;
    QVBoxLayout *m_entriesBox;
    QWidget *m_header = nullptr;
    QWidget *m_leading = nullptr;
    QWidget *m_trailing = nullptr;
    int m_selected = 0;
    bool m_extended = false;
    bool m_elevated = false;
};
