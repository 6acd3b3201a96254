// The console starts on "/", goes on to the sign-in screen, shows its overlay, and ends when the
// window is closed.
#include "app/app_services.h"
#include "app/app_window.h"
#include "app/my_app.h"
#include "services/config.h"
#include "services/storage.h"
#include "services/token_store.h"
#include "services/loading.h"
#include "services/window_events.h"
#include "support/screenshot.h"
#include "support/task_runner.h"
#include "support/test_env.h"
#include "ui/app_theme.h"
#include "controls/button_widget.h"
#include "controls/text_widget.h"
#include "i18n/translation.h"
#include "pages/system/login_controller.h"
#include "pages/system/login_page.h"
#include "ui/appearance_menu.h"
#include "ui/loading_overlay.h"
#include "ui/router.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

// Records the console window's size each time it is shown.
class ShowSizeRecorder : public QObject {
public:
    // One entry per Show event of an AppWindow, in the order they happened.
    QList<QSize> sizes;

    // Installed on the application, so it sees the Show events of every object, including windows
    // created later by the services.
    ShowSizeRecorder() { qApp->installEventFilter(this); }

protected:
    // Always returns false, so every event still reaches its target; it only observes.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *window = qobject_cast<AppWindow *>(watched))
                sizes.append(window->size());
        return false;
    }
};

class TestAppStart : public QObject {
    Q_OBJECT
private:
    // The temporary directory and its files are removed when the test object is destroyed.
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // Set before any AppServices is built, so preferences and the token go to files in the
        // temporary directory; appearanceChoicesApplyAtOnce reads that prefs.ini back.
        qputenv("QEL_PREFS_FILE", m_dir.filePath("prefs.ini").toUtf8());
        qputenv("QEL_TOKEN_FILE", m_dir.filePath("token").toUtf8());
    }

    void startsOnRootAndClosesCleanly()
    {
        AppSettings settings;
        // A signing key is set, so start-up avoids the missing-key report that
        // darkThemeFromPreferences checks for.
        settings.signingKey = QStringLiteral("abcdefghijklmnopqrstuvwxyz012345");
        ShowSizeRecorder shown;
        AppServices services(settings);
        runTask(services.startUp());
        QVERIFY(services.app());
        AppWindow *window = services.app()->window();
        QVERIFY(window);
        // Without a signed-in user "/" goes on to the sign-in screen; the window is first shown
        // at the sign-in's size, never at the main window's.
        QTRY_COMPARE(window->screens()->currentRoute(), QStringLiteral("/login"));
        QVERIFY(window->isVisible());
        // Exactly one show, already at the sign-in size of 350 by 500.
        QCOMPARE(shown.sizes, QList<QSize>{QSize(350, 500)});
        QCOMPARE(window->size(), QSize(350, 500));
        QCOMPARE(window->windowTitle(), QStringLiteral("管理后台"));
        QCOMPARE(AppTheme::current().name, QStringLiteral("light"));
        // The light theme's highlight colour has been pushed into the application palette.
        QCOMPARE(qApp->palette().color(QPalette::Highlight), QColor(0xFF2196F3u));
        // The console's icon follows once the first screen is up.
        QTRY_VERIFY(!window->windowIcon().isNull());
        QVERIFY(!window->windowIcon().pixmap(48).isNull());

        // The Busy value is kept in a local until the test ends, so the overlay is still busy when
        // the toast is raised.
        Loading::Busy busy = Loading::busy(QStringLiteral("正在加载"));
        QCOMPARE(window->overlay()->mode(), LoadingOverlay::Mode::Busy);
        QVERIFY(window->overlay()->isVisible());
        saveShot(window, "app-start-busy");
        Loading::toast(QStringLiteral("没有访问权限, 请与管理员联系"));
        saveShot(window, "app-start-toast");

        // Closing with no screen listening still ends the program.
        QVERIFY(WindowEvents::instance().isPreventClose());
        window->close();
        QVERIFY(!window->isVisible());
    }

    // --help and --version answer on the terminal, with no display of any kind.
    void commandLineWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("pattern");
        // The output must start with a usage line whose program name may carry a path prefix, and
        // later contain the --config option; the DotMatchesEverything flag lets ".*" span the
        // lines in between.
        const QString help = QStringLiteral("^Usage: \\S*qel-console \\[options\\]\n.*--config <FILE>");
        QTest::newRow("--help") << QStringList{"--help"} << help;
        QTest::newRow("-h") << QStringList{"-h"} << help;
        QTest::newRow("--help-all") << QStringList{"--help-all"} << help;
        // --help is still answered when it follows an option that Qt itself consumes.
        QTest::newRow("--help after an option of Qt's") << QStringList{"-style", "fusion", "--help"} << help;
        // The whole output is a single line: the program name, then a version of three
        // dot-separated numbers.
        QTest::newRow("--version") << QStringList{"--version"} << "^qel-console \\d+\\.\\d+\\.\\d+\n$";
        QTest::newRow("-v with a settings file") << QStringList{"--config", "x.ini", "-v"}
                                                 << "^qel-console \\d+\\.\\d+\\.\\d+\n$";
    }
    void commandLineWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, pattern);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With every display variable removed, a run that tried to open a window would fail
        // instead of printing.
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
            env.remove(QString::fromLatin1(name));
        QProcess console;
        console.setProcessEnvironment(env);
        // The binary's directory comes from QEL_BINARY_DIR in the test's environment.
        console.start(qEnvironmentVariable("QEL_BINARY_DIR") + QStringLiteral("/qel-console"), arguments);
        QVERIFY(console.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(console.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(console.readAllStandardError());
        QCOMPARE(console.exitStatus(), QProcess::NormalExit);
        QVERIFY2(console.exitCode() == 0, qPrintable(err));
        QVERIFY2(QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption).match(out).hasMatch(),
                 qPrintable(out));
        // Standard error must stay empty as well, so no platform warning may be printed on the
        // way.
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // Without a credential store the token is kept in a file. That is told in a toast under the
    // sign-in form once it is up (and in the log), never over the form as the start-up problems are.
    void aTokenOutsideTheCredentialStoreIsToldBelowTheForm_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("toast");
        QTest::newRow("Chinese") << "zh" << QStringLiteral("没有凭据存储, 登录令牌存在本机文件中");
        QTest::newRow("English") << "en"
                                 << "No credential store: token kept in a file";
    }
    void aTokenOutsideTheCredentialStoreIsToldBelowTheForm()
    {
        QFETCH(QString, language);
        QFETCH(QString, toast);
        // A separate prefs file with the row's language, so it does not clash with prefs.ini from
        // initTestCase.
        QFile prefs(m_dir.filePath("prefs-store.ini"));
        QVERIFY(prefs.open(QIODevice::WriteOnly));
        prefs.write("[General]\nlang=" + language.toLatin1() + "\n");
        prefs.close();
        // A file-based token store with a warning set; it is handed to Storage in place of the
        // default store.
        auto tokens = std::make_unique<FileTokenStore>(m_dir.filePath("token-file"));
        tokens->setWarning(QStringLiteral("No credential store answered; the sign-in token is kept in %1.")
                               .arg(m_dir.filePath("token-file")));
        AppSettings settings;
        settings.signingKey = QStringLiteral("abcdefghijklmnopqrstuvwxyz012345");
        AppServices services(settings, std::make_unique<Storage>(prefs.fileName(), std::move(tokens)));
        runTask(services.startUp());
        AppWindow *window = services.app()->window();
        QTRY_COMPARE(window->screens()->currentRoute(), QStringLiteral("/login"));
        QTRY_COMPARE(window->overlay()->mode(), LoadingOverlay::Mode::Toast);
        // The toast shows the fixed localized sentence for the row's language, not the warning
        // text set above.
        QCOMPARE(window->overlay()->text(), toast);
        QVERIFY(!window->overlay()->isBlocking());
        saveShot(window, QStringLiteral("app-start-token-file-") + language);
        // The token warning is not counted among start-up problems.
        QVERIFY(services.problems().isEmpty());
        // Nothing comes over the form afterwards.
        QTest::qWait(Loading::timings().markDelayMs + 100);
        QVERIFY(window->overlay()->mode() != LoadingOverlay::Mode::Error);
        window->close();
    }

    void listeningScreenAnswersTheClose()
    {
        AppSettings settings;
        settings.signingKey = QStringLiteral("abcdefghijklmnopqrstuvwxyz012345");
        AppServices services(settings);
        runTask(services.startUp());
        AppWindow *window = services.app()->window();
        QTRY_VERIFY(window->isVisible());
        // A plain object that registers the callback with WindowEvents.
        QObject listener;
        int heard = 0;
        // Counts each call and, when closing is being prevented, calls destroy, after which the
        // close goes through.
        WindowEvents::instance().addListener(&listener, [&heard] {
            ++heard;
            if (WindowEvents::instance().isPreventClose())
                WindowEvents::instance().destroy();
        });
        window->close();
        QCOMPARE(heard, 1);
        QVERIFY(!window->isVisible());
    }

    // The user menu's language and theme: stored, applied at once (the screen made again in the new
    // language with what was typed), and the stored language honoured at the next start.
    void appearanceChoicesApplyAtOnce()
    {
        const QString prefsPath = m_dir.filePath("prefs.ini");
        // Removed first, so start-up begins from the default Chinese language and light theme.
        QFile::remove(prefsPath);
        AppSettings settings;
        settings.signingKey = QStringLiteral("abcdefghijklmnopqrstuvwxyz012345");
        {
            AppServices services(settings);
            runTask(services.startUp());
            AppWindow *window = services.app()->window();
            QTRY_COMPARE(window->screens()->currentRoute(), QStringLiteral("/login"));
            auto *login = qobject_cast<LoginPage *>(window->screens()->currentPage());
            QVERIFY(login);
            // Typed into the controller before switching languages, to check that the rebuilt page
            // keeps it.
            login->loginController()->account = QStringLiteral("13800000001");

            auto *button = login->findChild<QWidget *>(QStringLiteral("appearanceButton"));
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
            QMenu *menu = nullptr;
            // The menu appears only after the click, so the lookup is retried.
            QTRY_VERIFY((menu = button->findChild<AppearanceMenu *>()) != nullptr);
            auto *english = menu->findChild<QAction *>(QStringLiteral("language_en"));
            QVERIFY(english && !english->isChecked());
            QVERIFY(menu->findChild<QAction *>(QStringLiteral("language_zh"))->isChecked());
            QVERIFY(menu->findChild<QAction *>(QStringLiteral("theme_light"))->isChecked());
            // Choosing English rebuilds the sign-in screen as a new page on the same route, with
            // the account it already held.
            english->trigger();

            QTRY_COMPARE(window->windowTitle(), QStringLiteral("Admin Console"));
            QCOMPARE(Translation::language(), QStringLiteral("en"));
            QCOMPARE(window->screens()->currentRoute(), QStringLiteral("/login"));
            auto *again = qobject_cast<LoginPage *>(window->screens()->currentPage());
            QVERIFY(again && again != login);
            QCOMPARE(again->loginController()->account, QStringLiteral("13800000001"));
            auto *signIn = again->findChild<ButtonWidget *>(QStringLiteral("signInButton"));
            QVERIFY(signIn);
            QCOMPARE(signIn->label()->text(), QStringLiteral("Sign In"));
            saveShot(window, "app-start-english");

            // A second menu built directly on the page triggers the dark theme without reopening
            // the popup; it is deleted right after.
            auto *menu2 = new AppearanceMenu(again);
            menu2->findChild<QAction *>(QStringLiteral("theme_dark"))->trigger();
            QCOMPARE(AppTheme::current().name, QStringLiteral("dark"));
            QCOMPARE(Config::to().theme(), Config::Theme::dark);
            delete menu2;
            saveShot(window, "app-start-english-dark");
        }
        // Once the first services are gone, the prefs file holds lang=en and theme=dark.
        QSettings stored(prefsPath, QSettings::IniFormat);
        QCOMPARE(stored.value("lang").toString(), QStringLiteral("en"));
        QCOMPARE(stored.value("theme").toString(), QStringLiteral("dark"));
        {
            // A second start reads both back: English and the dark theme apply from the stored
            // preferences.
            AppServices services(settings);
            runTask(services.startUp());
            QCOMPARE(Config::to().language(), QStringLiteral("en"));
            QCOMPARE(AppTheme::current().name, QStringLiteral("dark"));
            QTRY_COMPARE(services.app()->window()->windowTitle(), QStringLiteral("Admin Console"));
        }
        // Prefs and language are reset because the next test shares the same file and the
        // process-wide language.
        QFile::remove(prefsPath);
        Translation::setLanguage(QStringLiteral("zh"));
    }

    void darkThemeFromPreferences()
    {
        QFile prefs(m_dir.filePath("prefs.ini"));
        QVERIFY(prefs.open(QIODevice::WriteOnly));
        // theme=dark goes into the prefs.ini file named in initTestCase.
        prefs.write("[General]\ntheme=dark\n");
        prefs.close();
        QFile ini(m_dir.filePath("nokey.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // A settings file with a host but no signing key.
        ini.write("[backend]\nhost=localhost\n");
        ini.close();
        const AppSettings settings = AppSettings::load(ini.fileName());
        AppServices services(settings);
        runTask(services.startUp());
        QCOMPARE(Config::to().isDarkModel(), true);
        QCOMPARE(AppTheme::current().name, QStringLiteral("dark"));
        // The dark theme has its own highlight colour, different from the light one in
        // startsOnRootAndClosesCleanly.
        QCOMPARE(AppColors::highlight(), QColor(0xFFFFB4A9u));
        // A missing signing key is reported on screen, not fatal.
        QVERIFY(services.problems().join('\n').contains("signing_key"));
        QTRY_VERIFY(services.app()->window()->overlay()->text().contains("signing_key"));
        saveShot(services.app()->window(), "app-start-dark");
    }
};

QEL_TEST_MAIN(TestAppStart)
#include "tst_app_start.moc"
