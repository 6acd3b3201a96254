#pragma once

#include <QWidget>

// The operating indicators.
class DashPage final : public QWidget {
    Q_OBJECT
public:
    explicit DashPage(QWidget *parent = nullptr);
};
