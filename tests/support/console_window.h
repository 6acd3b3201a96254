#pragma once

#include <QSize>
#include <QString>

#include <memory>

class DevServer;
class MainPage;
class Navigation;
class Router;
class StackNavigator;
class TestEnv;
class QWidget;

// The console's screens for an end-to-end test over a TestEnv: the real router (in place of the
// recording navigation while it lives), the top-level navigator with the console's routes shown as
// a window, and the main window opened on "/".
class ConsoleWindow {
public:
    explicit ConsoleWindow(QSize size = {1600, 900});
    ~ConsoleWindow();
    ConsoleWindow(const ConsoleWindow &) = delete;
    ConsoleWindow &operator=(const ConsoleWindow &) = delete;

    StackNavigator *screens() const { return m_screens.get(); }
    // A section's nested navigator (null until the section was shown).
    StackNavigator *navigator(int id) const;
    // Opens "/" (the signed-in user's main window) and answers it.
    MainPage *openMain();
    // Chooses the rail entry with this label in the open main window; answers the section's page
    // (an empty area when the user may not open it), or null without such an entry.
    QWidget *section(const QString &label);

private:
    std::unique_ptr<Router> m_router;
    std::unique_ptr<StackNavigator> m_screens;
    Navigation *m_previous;
};

// Signs the demo account of role in through Login, records it in the session, and works for the
// merchant sid (its rights loaded). Answers "" on success, otherwise what went wrong.
QString devWorkAs(TestEnv &env, const DevServer &server, const QString &role, qint64 sid);
