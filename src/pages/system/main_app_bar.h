#pragma once

#include <QWidget>

class AvatarWidget;
class SurfaceButton;
class TextWidget;
class MainController;

// The main window's title bar, 75 high: logo, "管理后台【shop】商户/平台", the banner behind,
// and at the right a bell, the user's avatar and nick (the user menu), and "登出". Redrawn with the
// session.
class MainAppBar final : public QWidget {
    Q_OBJECT
public:
    explicit MainAppBar(MainController *controller, QWidget *parent = nullptr);

    TextWidget *title() const { return m_title; }
    TextWidget *nick() const { return m_nick; }
    AvatarWidget *avatar() const { return m_avatar; }
    // The avatar and nick as one button that opens the user menu.
    SurfaceButton *userMenu() const { return m_userMenu; }
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TextWidget *m_title;
    TextWidget *m_nick;
    AvatarWidget *m_avatar;
    SurfaceButton *m_userMenu;
};
