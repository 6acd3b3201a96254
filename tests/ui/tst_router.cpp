// The top-level stack and the sections' nested navigators: what each move leaves on the stacks,
// what the screens that were opened answer, and the window title each top-level screen gives.
#include "app/app_window.h"
#include "support/task_runner.h"
#include "support/test_env.h"
#include "ui/router.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace {

// A page that knows its route and arguments; "/domain" has a window title of its own.
QWidget *makePage(const QString &route, const QVariantMap &args)
{
    if (route == QLatin1String("/missing"))
        return nullptr;
    auto *page = new QLabel(route + QLatin1Char(' ') + args.value(QStringLiteral("n")).toString());
    if (route == QLatin1String("/domain"))
        page->setWindowTitle(QStringLiteral("选择机构"));
    return page;
}

// Results of the screens opened by the script, in order of opening: "open" while still waiting.
struct Opened {
    QString route;
    std::shared_ptr<QVariant> result = std::make_shared<QVariant>(QStringLiteral("open"));
};

QCoro::Task<> openAndWait(Navigation *nav, QString route, int id, std::shared_ptr<QVariant> result)
{
    const QVariantMap args{{QStringLiteral("n"), route}};
    *result = co_await nav->toNamed(route, args, id);
}

} // namespace

class TestRouter : public QObject {
    Q_OBJECT
private slots:
    // Scripts of moves on navigator 0 and the section navigator 8, one move per word:
    // "to:/a@8" opens /a in navigator 8, "off:/b" replaces the top of 0, "all:/c@8" replaces every
    // screen of 8, "back:x@8" closes the top of 8 answering x, "to:/z@5" asks a navigator that
    // does not exist.
    void moves_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("top");     // routes of navigator 0 afterwards
        QTest::addColumn<QStringList>("nested");  // routes of navigator 8 afterwards
        QTest::addColumn<QStringList>("answers"); // what each opened screen answered, in order

        QTest::newRow("open and close with a result")
            << "to:/a to:/b back:done" << QStringList{"/", "/a"} << QStringList{"/index"}
            << QStringList{"open", "done"};
        QTest::newRow("replace answers nothing to its opener")
            << "to:/a off:/b" << QStringList{"/", "/b"} << QStringList{"/index"} << QStringList{""};
        QTest::newRow("replace all closes every screen")
            << "to:/a to:/b all:/login" << QStringList{"/login"} << QStringList{"/index"} << QStringList{"", ""};
        QTest::newRow("the last screen stays")
            << "back:x back:y" << QStringList{"/"} << QStringList{"/index"} << QStringList{};
        QTest::newRow("nested moves leave the top alone")
            << "to:/info@8 to:/card@8 back:c@8" << QStringList{"/"} << QStringList{"/index", "/info"}
            << QStringList{"open", "c"};
        QTest::newRow("nested replace all")
            << "to:/info@8 all:/index@8" << QStringList{"/"} << QStringList{"/index"} << QStringList{""};
        QTest::newRow("unknown navigator")
            << "to:/z@5 back:q@5 off:/y@5" << QStringList{"/"} << QStringList{"/index"} << QStringList{""};
        QTest::newRow("unknown route shows its name")
            << "to:/missing" << QStringList{"/", "/missing"} << QStringList{"/index"} << QStringList{"open"};
    }
    void moves()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, top);
        QFETCH(QStringList, nested);
        QFETCH(QStringList, answers);

        Router router;
        Navigation::setCurrent(&router);
        auto screens = std::make_unique<StackNavigator>(0, &makePage);
        auto section = std::make_unique<StackNavigator>(8, &makePage);
        router.registerNavigator(screens.get());
        router.registerNavigator(section.get());
        screens->replaceAll(QStringLiteral("/"), {});
        section->replaceAll(QStringLiteral("/index"), {});

        QList<Opened> opened;
        std::vector<QCoro::Task<>> waiting;
        for (const QString &word : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString op = word.section(QLatin1Char(':'), 0, 0);
            QString rest = word.section(QLatin1Char(':'), 1);
            int id = 0;
            if (rest.contains(QLatin1Char('@'))) {
                id = rest.section(QLatin1Char('@'), 1).toInt();
                rest = rest.section(QLatin1Char('@'), 0, 0);
            }
            if (op == QLatin1String("to")) {
                Opened o{rest};
                waiting.push_back(openAndWait(&router, rest, id, o.result));
                opened << o;
            } else if (op == QLatin1String("off")) {
                router.offNamed(rest, {}, id);
            } else if (op == QLatin1String("all")) {
                router.offAllNamed(rest, {}, id);
            } else if (op == QLatin1String("back")) {
                router.back(rest, id);
            }
            QTest::qWait(5);
        }
        QTest::qWait(20);
        QCOMPARE(screens->routes(), top);
        QCOMPARE(section->routes(), nested);
        QStringList got;
        for (const Opened &o : opened)
            got << o.result->toString();
        QCOMPARE(got, answers);
        // The page shown is the top of each stack, made with its arguments.
        QCOMPARE(screens->currentPage()->property("route").toString(), top.last());
        QCOMPARE(screens->currentWidget(), screens->currentPage());
        Navigation::setCurrent(nullptr);
    }

    // A page taken off the stack is deleted with its controller.
    void closedPagesGo()
    {
        StackNavigator screens(0, &makePage);
        screens.replaceAll(QStringLiteral("/"), {});
        auto opened = screens.push(QStringLiteral("/a"), {});
        QPointer<QWidget> page = screens.currentPage();
        QVERIFY(page);
        screens.pop(QStringLiteral("r"));
        QTRY_VERIFY(!page);
        QCOMPARE(runTask(std::move(opened)), QVariant(QStringLiteral("r")));
    }

    // The window's title is the top-level screen's own, else the console's.
    void windowTitleFollowsTheScreen()
    {
        auto *screens = new StackNavigator(0, &makePage);
        AppWindow window(screens);
        screens->replaceAll(QStringLiteral("/login"), {});
        QCOMPARE(window.windowTitle(), QStringLiteral("管理后台"));
        screens->replaceAll(QStringLiteral("/domain"), {});
        QCOMPARE(window.windowTitle(), QStringLiteral("选择机构"));
        screens->replaceAll(QStringLiteral("/"), {});
        QCOMPARE(window.windowTitle(), QStringLiteral("管理后台"));
    }
};

QEL_TEST_MAIN(TestRouter)
#include "tst_router.moc"
