// The application screens against a seeded qel-devserver: approve an application and find it in
// its next tab, a merchant's review handing over to the platform, the export of a range read back
// from the file, the archived document downloaded, and the screens with the demo data.
#include "components/actlog_widget.h"
#include "components/hd_card_widget.h"
#include "models/pb_variant.h"
#include "models/requ_export.h"
#include "pages/requ/requ_index_controller.h"
#include "pages/requ/requ_index_page.h"
#include "pages/requ/requ_info_controller.h"
#include "pages/requ/requ_info_page.h"
#include "pages/requ/requ_list_model.h"
#include "services/loading.h"
#include "services/session.h"
#include "support/devserver_fixture.h"
#include "support/recording_dialogs.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "support/xlsx_reader.h"
#include "ui/app_theme.h"

#include "api/qel_cart.h"

#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// Wraps the application under the "requ" key, which the detail controller and page both take.
QVariantMap args(const qcart::RequInfo &r)
{
    return {{QStringLiteral("requ"), QVariant::fromValue(r)}};
}

// Loads every page into the controller.
void loadAll(RequIndexController &c)
{
    // getData(true) loads the first page. Each getData(false) then loads the next one until it
    // returns false. If the first page fails, nothing more is asked.
    if (!runTask(c.getData(true)))
        return;
    while (runTask(c.getData(false))) {
    }
}

// Returns a copy of the first match in list order, or nullopt.
std::optional<qcart::RequInfo> findIn(const QList<RequIndexController::Requ> &list,
                                      const std::function<bool(const qcart::RequInfo &)> &wanted)
{
    for (const auto &r : list)
        if (wanted(*r))
            return *r;
    return std::nullopt;
}

// Returns the first tab below kAllTab whose list holds the id, or -1 when none does.
int tabHolding(const RequIndexController &c, qint64 id)
{
    for (int tab = 0; tab < RequCodes::kAllTab; ++tab)
        for (const auto &r : c.lists.at(size_t(tab)))
            if (r->id() == id)
                return tab;
    return -1;
}

} // namespace

class TestRequE2e : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TestEnv> m_env;
    QTemporaryDir m_dir;

    // Signs in as a demo role and works for its merchant, with its rights loaded as the console does.
    void signInAs(const QString &role, qint64 sid)
    {
        renewEnv(m_env, *m_server);
        quser::Profile me;
        QString token;
        const QString problem = devSignInAs(*m_env, *m_server, role, &me, &token);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        runTask(m_env->session->login(me, token));
        qshop::ShopInfo shop;
        shop.set_id(sid);
        shop.set_alias(sid == 0 ? "Qel健康服务平台" : "仁心大药房");
        runTask(m_env->session->setShop(shop));
        // The rights load with setShop, and the detail actions checked below depend on them.
        QVERIFY2(!m_env->session->acl().isEmpty(), qPrintable(role));
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<DevServer>(true);
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        AppTheme::instance().apply(AppTheme::light());
    }
    void cleanupTestCase()
    {
        m_env.reset();
        m_server.reset();
    }

    void approveMovesTheApplication()
    {
        signInAs(QStringLiteral("platform_staff"), 0);
        RequIndexController list;
        loadAll(list);
        // More than 100 rows in tab 7 means loadAll went past the first page.
        QVERIFY(list.lists[7].size() > 100); // more than one page
        // The first application in tab 1 with act 1 is the one approved.
        const auto waiting = findIn(list.lists[1], [](const qcart::RequInfo &r) { return r.act() == 1; });
        QVERIFY(waiting);
        QCOMPARE(tabHolding(list, waiting->id()), 1);

        RequInfoController detail(args(*waiting));
        QVERIFY(detail.actions().contains(RequAction::approve));
        // The log's last step leads to 1, the state of tab 1.
        runTask(detail._getActLog());
        QVERIFY(!detail.actlogs.isEmpty());
        QCOMPARE(detail.actlogs.last().next(), 1);
        // The user data is loaded before approving, as the detail page does. due.user must be set
        // before onApprove.
        runTask(detail._getUserHD());
        QVERIFY(detail.due.user);
        // onApprove returns true on success. It then raises the toast and navigates back to /list.
        QVERIFY(runTask(detail.onApprove()));
        QCOMPARE(m_env->loading.lastText(QStringLiteral("toast")), QStringLiteral("审核 通过 操作成功"));
        QCOMPARE(m_env->navigation.moves.last().route, QStringLiteral("/list"));

        RequIndexController fresh;
        loadAll(fresh);
        // The destination depends on exp. With exp 0 the application lands in tab 3 with stat 10;
        // otherwise it lands in tab 4 with stat 20.
        const int tab = waiting->exp() == 0 ? 3 : 4;
        QCOMPARE(tabHolding(fresh, waiting->id()), tab);
        const auto moved = findIn(fresh.lists[7], [&](const qcart::RequInfo &r) { return r.id() == waiting->id(); });
        QCOMPARE(moved->stat(), waiting->exp() == 0 ? 10 : 20);

        // The step is in the log, by whoever is signed in.
        RequInfoController after(args(*moved));
        runTask(after._getActLog());
        // The new last log entry records the new stat, the signed-in profile's nick as actor, and
        // the approval action text.
        QCOMPARE(after.actlogs.last().next(), moved->stat());
        QCOMPARE(after.actlogs.last().actor(), m_env->session->profile().nick());
        QCOMPARE(after.actlogs.last().action(), std::string("审核"));
    }

    void merchantHandsOverToThePlatform()
    {
        signInAs(QStringLiteral("merchant_staff"), 1);
        RequIndexController list;
        loadAll(list);
        QVERIFY(!list.lists[7].isEmpty());
        // Every row seen by merchant 1's staff has sid 1.
        for (const auto &r : list.lists[7])
            QCOMPARE(r->sid(), 1);
        const auto first = findIn(list.lists[0], [](const qcart::RequInfo &) { return true; });
        QVERIFY(first);
        RequInfoController detail(args(*first));
        // On a tab 0 application the merchant is offered exactly approve then reject, in that
        // order.
        QCOMPARE(detail.actions(), (QList<RequAction>{RequAction::approve, RequAction::reject}));
        QVERIFY(runTask(detail.onApprove()));
        RequIndexController fresh;
        loadAll(fresh);
        // After the merchant approves, the application sits in tab 1, the tab the platform
        // approves from in approveMovesTheApplication.
        QCOMPARE(tabHolding(fresh, first->id()), 1);
        // The platform's review is not the merchant's to take.
        const auto platform = findIn(fresh.lists[1], [](const qcart::RequInfo &) { return true; });
        // The merchant is offered no action on any tab 1 application.
        QVERIFY(RequInfoController(args(*platform)).actions().isEmpty());
    }

    void exportReadsBack()
    {
        signInAs(QStringLiteral("platform_staff"), 0);
        RecordingFileDialogs dialogs;
        const QString target = m_dir.filePath(QStringLiteral("export.xlsx"));
        // The save dialog answers with this path, so the export is written into the temporary
        // folder.
        dialogs.saves.push_back(target);
        RequIndexController list;
        // The export covers tab 7 over the controller's begin and end range.
        list.tabIndex = 7;
        runTask(list.toExcel());
        // The export finishes asynchronously. A success entry marks the file as written.
        QTRY_VERIFY_WITH_TIMEOUT(m_env->loading.has(QStringLiteral("success"), {}), 30000);

        // The same range is fetched directly: tp 99, with page and pagesize carrying the range's
        // start and end in seconds.
        qcart::KeyPageReq req;
        req.set_tp(99);
        req.set_page(list.begin.toSecsSinceEpoch());
        req.set_pagesize(list.end.toSecsSinceEpoch());
        const auto all = runAwait(QelRequ::to().getRequRange(req));
        QVERIFY(all && all->code() == 0);

        const XlsxContent x = readXlsx(target);
        QVERIFY2(x.ok(), qPrintable(x.error));
        QCOMPARE(x.sheets, QStringList{RequExport::rangeName(list.begin, list.end)});
        // One header row plus one row per record, in the order the server returned them.
        QCOMPARE(x.rows.size(), all->data_size() + 1);
        QCOMPARE(x.cell(0, 0).text, QStringLiteral("申请时间"));
        // Row n matches record n-1. Column 3 holds the sn, 13 one of three fixed values, 14 a
        // number, and 18 num. Column 20 starts with the recipient label only for exp 0.
        for (int row = 1; row < x.rows.size(); ++row) {
            const qcart::RequInfo &r = all->data(row - 1);
            QCOMPARE(x.cell(row, 3).text, QString::fromStdString(r.sn()));
            QVERIFY(QStringList({"男", "女", "-"}).contains(x.cell(row, 13).text));
            QVERIFY(x.cell(row, 14).number);
            QCOMPARE(x.cell(row, 18).text.toLongLong(), r.num());
            if (r.exp() == 0)
                QVERIFY2(x.cell(row, 20).text.startsWith(QStringLiteral("收货人:")), qPrintable(x.cell(row, 20).text));
        }
        // Waits for input to unblock so the next test starts free.
        QTRY_VERIFY(!Loading::inputBlocked());
    }

    void archiveDownloads()
    {
        signInAs(QStringLiteral("platform_staff"), 0);
        RequIndexController list;
        loadAll(list);
        // Any application in tab 5 is used; its only action is archive.
        const auto done = findIn(list.lists[5], [](const qcart::RequInfo &) { return true; });
        QVERIFY(done);
        RecordingFileDialogs dialogs;
        // The folder dialog answers with the temporary folder, where the PDF is saved under
        // archiveName().
        dialogs.folders.push_back(m_dir.path());
        RequInfoController detail(args(*done));
        QCOMPARE(detail.actions(), QList<RequAction>{RequAction::archive});
        runTask(detail.exp2PDF());
        QFile pdf(m_dir.filePath(detail.archiveName()));
        QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(pdf.fileName()));
        // The file must begin with the PDF signature bytes.
        QVERIFY(pdf.read(5) == "%PDF-");
        QTRY_VERIFY(!Loading::inputBlocked());
    }

    // The screens with the demo: the list, and the detail of an application with a signed receipt.
    void screens()
    {
        signInAs(QStringLiteral("super_admin"), 0);
        RequIndexPage list;
        list.resize(1600, 900);
        list.show();
        // The page loads on its own once shown; rows appearing mark the first page as arrived.
        QTRY_VERIFY_WITH_TIMEOUT(list.model()->rowCount() > 0, 15000);
        list.indexController()->onTabTap(7);
        QTest::qWait(200);
        saveShot(&list, "e2e-requ-list");

        std::optional<qcart::RequInfo> signed_;
        RequIndexController c;
        loadAll(c);
        // Scans tab 5 for the first application with a log line that has a picture, stopping at
        // the first match.
        for (const auto &r : c.lists[5]) {
            RequInfoController probe(args(*r));
            runTask(probe._getActLog());
            for (const auto &a : probe.actlogs)
                if (!RequInfoController::logLine(a).picture.isEmpty())
                    signed_ = *r;
            if (signed_)
                break;
        }
        QVERIFY(signed_);
        RequInfoPage detail(args(*signed_));
        detail.resize(1600, 900);
        detail.show();
        // Log widgets appear only after the detail has loaded its log.
        QTRY_VERIFY_WITH_TIMEOUT(!detail.findChildren<ActlogWidget *>().isEmpty(), 15000);
        QTest::qWait(1500); // pictures arrive from the object store
        saveShot(&detail, "e2e-requ-detail");
        auto *scroll = detail.findChild<QScrollArea *>(QStringLiteral("requInfoScroll"));
        // Scrolls to the bottom for the shot of the log's picture.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QTest::qWait(1500);
        saveShot(&detail, "e2e-requ-detail-signature");
        // Dark theme shots of both screens. The light theme is then put back on the shared
        // AppTheme instance.
        AppTheme::instance().apply(AppTheme::dark());
        QTest::qWait(100);
        saveShot(&detail, "e2e-requ-detail-dark");
        saveShot(&list, "e2e-requ-list-dark");
        AppTheme::instance().apply(AppTheme::light());
    }
};

QEL_TEST_MAIN(TestRequE2e)
#include "tst_requ_e2e.moc"
