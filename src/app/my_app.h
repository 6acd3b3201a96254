#pragma once

#include <QObject>

#include <memory>

class AppWindow;
class QTranslator;
class Router;
class StackNavigator;
class WidgetFileDialogs;
class WidgetQuestions;

// The application root: theme, texts, the window with its overlay, and the first route.
class MyApp final : public QObject {
    Q_OBJECT
public:
    explicit MyApp(QObject *parent = nullptr);
    ~MyApp() override;

    // Builds and shows the window on the initial route "/".
    void start();

    AppWindow *window() const { return m_window; }
    Router *router() const { return m_router; }

    static constexpr const char *kTitle = "管理后台";

signals:
    // The first screen after "/" is up (the sign-in screen, or the main window for a signed-in
    // user); once.
    void firstScreenShown();

private:
    void installFrameworkTranslations(const QString &language);
    // The interface texts, the framework's own texts and the locale in this language.
    void applyLanguage(const QString &language);
    // Builds the top screen again (in a new language).
    void rebuildScreens();
    void installStartupProbe(StackNavigator *screens);

    Router *m_router;
    std::unique_ptr<WidgetFileDialogs> m_fileDialogs;
    std::unique_ptr<WidgetQuestions> m_questions;
    AppWindow *m_window = nullptr;
    StackNavigator *m_screens = nullptr;
    QTranslator *m_frameworkTranslator = nullptr;
    bool m_firstScreenShown = false;
};
