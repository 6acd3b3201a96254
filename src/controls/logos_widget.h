#pragma once

#include "models/logo_info.h"

#include <QScrollArea>

class ImageWidget;
class QGridLayout;

// A read-only grid of pictures: 3 columns with 5 between cells, 120 high, scrolling within that
// height. Each cell shows the picture's public link (cached); a click opens it in the gallery.
class LogosWidget final : public QScrollArea {
    Q_OBJECT
public:
    explicit LogosWidget(const QList<LogoInfo> &logos, QWidget *parent = nullptr);

    int count() const { return int(m_cells.size()); }
    ImageWidget *cell(int index) const { return m_cells.value(index); }

    static constexpr int kColumns = 3;
    static constexpr int kSpacing = 5;
    static constexpr int kHeight = 120;

signals:
    // The gallery was asked for with these addresses (one picture) before it opened.
    void galleryRequested(const QStringList &urls, int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutCells();

    QWidget *m_grid;
    QList<ImageWidget *> m_cells;
};
