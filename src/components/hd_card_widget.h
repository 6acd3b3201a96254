#pragma once

#include "controls/surface_button.h"
#include "models/hd_card_model.h"

class TextWidget;
class IconWidget;

// The summary card of one health card: kind and sharing state, title, author and time. Tapping it
// runs the tap action.
class HDCardWidget : public SurfaceButton {
    Q_OBJECT
public:
    HDCardWidget(const HDCardModel &card, ThemeColor background, Tap onTap, QWidget *parent = nullptr);

    // The Material icon of a sharing state: cloud_done for 2, lock_open for 1, lock otherwise.
    static QString shareIcon(qint64 share);

    IconWidget *kindIcon() const { return m_kindIcon; }
    IconWidget *stateIcon() const { return m_stateIcon; }

private:
    IconWidget *m_kindIcon;
    IconWidget *m_stateIcon;
};
