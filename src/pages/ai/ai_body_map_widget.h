#pragma once

#include <QList>
#include <QWidget>

class AiBodyController;
class AiBodyPicture;
class AiMarkWidget;
class IconWidget;
class SurfaceButton;
class TextWidget;
class QVBoxLayout;

// The left column of the symptom library: the body map in the controller's view (whole body, head
// or trunk) with its marks. The views' own states (the figure's sex, the head's profile, the trunk's
// turn) live here and start over each time a view is entered. Esc inside the map goes back from the
// head or trunk to the whole body.
class AiBodyMapWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 340;

    explicit AiBodyMapWidget(AiBodyController *controller, QWidget *parent = nullptr);

    // Shows the controller's view; a view is rebuilt (and its state reset) only when it changes.
    void redraw();

    int zone() const { return m_zone; }
    bool female() const { return m_female; }
    bool back() const { return m_back; }
    int roll() const { return m_roll; }
    AiBodyPicture *picture() const { return m_picture; }
    const QList<AiMarkWidget *> &marks() const { return m_marks; }
    // The mark whose label reads this Chinese text, or null.
    AiMarkWidget *mark(const QString &label) const;

    void onToggleSex();
    void onTurnHead();
    void onRoll(int roll);

private:
    // The bar, the picture and the turn buttons of the view; buildPicture() redoes the picture alone.
    void build();
    void buildPicture();
    void showSex();

    AiBodyController *m_controller;
    QVBoxLayout *m_column;
    int m_zone = -1;
    bool m_female = false;
    bool m_back = false;
    int m_roll = 0;
    QVBoxLayout *m_pictureBox = nullptr;
    AiBodyPicture *m_picture = nullptr;
    SurfaceButton *m_sexToggle = nullptr;
    IconWidget *m_sexIcon = nullptr;
    TextWidget *m_sexText = nullptr;
    QList<AiMarkWidget *> m_marks;
};
