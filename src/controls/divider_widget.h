#pragma once

#include <QWidget>

// A horizontal rule of the given height in the outline colour at 25 % opacity.
class DividerWidget final : public QWidget {
    Q_OBJECT
public:
    explicit DividerWidget(int height = 1, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
