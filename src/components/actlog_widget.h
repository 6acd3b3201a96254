#pragma once

#include <QWidget>

class ImageWidget;
class TitleTextWidget;

// One step of an application's log as label/value rows: its time, the move between statuses, and
// who did what; for a receipt signed on line the signature follows (200 × 200), which opens in the
// gallery when clicked. A divider ends the entry.
class ActlogWidget final : public QWidget {
    Q_OBJECT
public:
    // picture: the signature's address, or empty for none.
    ActlogWidget(const QString &time, const QString &status, const QString &action, const QString &picture,
                 QWidget *parent = nullptr);

    TitleTextWidget *row(int index) const;
    ImageWidget *picture() const { return m_picture; }

private:
    QList<TitleTextWidget *> m_rows;
    ImageWidget *m_picture = nullptr;
};
