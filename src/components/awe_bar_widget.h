#pragma once

#include "controls/surface_button.h"
#include "controls/theme_color.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// One selectable line of a question or topic list: a bordered button with the kind's icon and the
// label, optional move-up and move-down buttons, and a red delete button.
class AweBarWidget : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    struct Options {
        std::optional<qint64> kind; // a question kind (0-3) or a topic kind plus 10
        bool selected = false;
        QString label;
        ThemeColor color = ColorRole::primary;
        bool showArrows = false;
        Action onTap;
        Action onUp;
        Action onDown;
        Action onDelete;
    };

    explicit AweBarWidget(Options options, QWidget *parent = nullptr);

    // The Material icon of a kind: adjust, calculate, note, image, pages; flip_to_back otherwise.
    static QString kindIcon(std::optional<qint64> kind);
    // The background of the selected line.
    static QColor selectedColor();

    SurfaceButton *barButton() const { return m_bar; }
    bool selected() const { return m_selected; }

private:
    SurfaceButton *m_bar;
    bool m_selected;
};
