#pragma once

#include <QAbstractButton>

// An on/off switch: a rounded track with a round thumb, in the primary colour when on. Clicking,
// Space and Enter flip it; toggled() reports the new value.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(bool on = false, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {44, 26}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
