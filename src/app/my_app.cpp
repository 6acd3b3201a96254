#include "app/my_app.h"

#include "api/call_transport.h"
#include "app/app_pages.h"
#include "app/app_window.h"
#include "app/widget_file_dialogs.h"
#include "app/widget_questions.h"
#include "i18n/fixed_texts.h"
#include "i18n/translation.h"
#include "services/config.h"
#include "services/net_access.h"
#include "ui/app_theme.h"
#include "ui/focus_rule.h"
#include "ui/page_widget.h"
#include "ui/router.h"
#include "ui/window_util.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

MyApp::MyApp(QObject *parent)
    : QObject(parent), m_router(new Router(this)), m_fileDialogs(std::make_unique<WidgetFileDialogs>()),
      m_questions(std::make_unique<WidgetQuestions>())
{
}

MyApp::~MyApp()
{
    if (FileDialogs::current() == m_fileDialogs.get())
        FileDialogs::setCurrent(nullptr);
    if (Questions::current() == m_questions.get())
        Questions::setCurrent(nullptr);
    delete m_window;
}

void MyApp::installFrameworkTranslations(const QString &language)
{
    if (m_frameworkTranslator) {
        QCoreApplication::removeTranslator(m_frameworkTranslator);
        delete m_frameworkTranslator;
        m_frameworkTranslator = nullptr;
    }
    if (language != QLatin1String("zh"))
        return;
    auto *qt = new QTranslator(this);
    if (qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
        m_frameworkTranslator = qt;
    } else {
        delete qt;
    }
}

void MyApp::applyLanguage(const QString &language)
{
    Translation::setLanguage(language);
    installFrameworkTranslations(language);
    QLocale::setDefault(language == QLatin1String("zh") ? QLocale(QLocale::Chinese, QLocale::China)
                                                        : QLocale(QLocale::English, QLocale::UnitedStates));
}

void MyApp::rebuildScreens()
{
    if (!m_screens || m_screens->depth() == 0)
        return;
    // The top screen is made again with what it keeps (the main window its section and size, the
    // sign-in screen the typed account); screens under it go.
    QVariantMap args;
    if (auto *page = qobject_cast<PageWidget *>(m_screens->currentPage()))
        args = page->keptOnRebuild();
    m_screens->replaceAll(m_screens->currentRoute(), args);
}

// For the start-up benchmark: once the sign-in screen is on screen, report the resident memory
// and end.
void MyApp::installStartupProbe(StackNavigator *screens)
{
    connect(screens, &StackNavigator::routeChanged, this, [](const QString &route) {
        if (route != QLatin1String("/login"))
            return;
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            QFile status(QStringLiteral("/proc/self/status"));
            QByteArray rss = "0";
            if (status.open(QIODevice::ReadOnly))
                for (const QByteArray &line : status.readAll().split('\n'))
                    if (line.startsWith("VmRSS:"))
                        rss = line.mid(6).trimmed().split(' ').value(0);
            std::printf("shown rss_kb=%s\n", rss.constData());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    });
}

void MyApp::start()
{
    const bool dark = Config::to().isDarkModel();
    QApplication::setFont(AppTextStyles::font(14));
    AppTheme::instance().apply(dark ? AppTheme::dark() : AppTheme::light());

    applyLanguage(Config::to().language());

    auto *screens = new StackNavigator(0, appPages());
    m_window = new AppWindow(screens);
    m_window->setWindowTitle(fixedText(kTitle));
    m_screens = screens;
    // The user's choices apply at once: the theme repaints every control, a new language builds the
    // screens again (the choice asked about unsaved changes first).
    connect(&Config::to(), &Config::isDarkModelChanged, this,
            [](bool dark) { AppTheme::instance().apply(dark ? AppTheme::dark() : AppTheme::light()); });
    connect(&Config::to(), &Config::languageChanged, this, [this](const QString &language) {
        applyLanguage(language);
        rebuildScreens();
    });
    WindowUtil::setMainWindow(m_window);
    m_router->registerNavigator(screens);
    Navigation::setCurrent(m_router);
    FileDialogs::setCurrent(m_fileDialogs.get());
    Questions::setCurrent(m_questions.get());
    FocusRule::install();

    if (qEnvironmentVariableIsSet("QEL_STARTUP_PROBE"))
        installStartupProbe(screens);
    // Once the first screen is up: the window icon (it loads the SVG icon engine), then the call
    // transport and the HTTP client on a worker thread (a call or transfer made earlier loads its
    // module itself). The icon comes first so that its engine is not loaded while a module is.
    connect(screens, &StackNavigator::routeChanged, this, [this](const QString &route) {
        if (m_firstScreenShown || route == QLatin1String("/"))
            return;
        m_firstScreenShown = true;
        QTimer::singleShot(0, this, [this] {
            QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/images/logo.svg")));
            CallTransport::preload();
            NetAccess::preload();
            emit firstScreenShown();
        });
    });
    // Each top-level screen sizes and shows the window itself; "/" without a signed-in user leaves
    // it hidden and goes on to the sign-in screen.
    screens->replaceAll(QStringLiteral("/"), {});
}
