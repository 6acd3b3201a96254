// The spreadsheet export of applications, read back from the written files: the columns and their
// types, what is left out, the delivery, gender and age columns; failures and cancelling that leave
// no file and the earlier file untouched; and toExcel against the fake backend from the save dialog
// to the overlay.
#include "i18n/translation.h"
#include "models/requ_export.h"
#include "pages/requ/requ_index_controller.h"
#include "support/recording_dialogs.h"
#include "support/test_env.h"
#include "support/xlsx_reader.h"
#include "utils/time_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Backend method through which toExcel fetches the applications; every toExcel test scripts its
// answer here and counts the requests made to it.
const std::string kRange = "/qcart.Requ/GetRequRange";

// Default beneficiary block: gender 1 is read back as "男", and birth 0 is the epoch, so row 1 of
// writesTheColumns expects the age TimeUtil::getAge(0, today) gives, 54 on 2024-06-30. The lib
// list sits beside user and does not appear in any checked column.
const char *const kDue =
    R"({"user":{"uid":7,"qid":"Q7","acct":"13900000001","nick":"阿明","ship":"父亲","gender":1,"birth":0,)"
    R"("name":"王明","idtp":0,"idno":"310101195001010011","addr":"上海市黄浦区"},)"
    R"("lib":[{"id":"1","tp":2,"title":"说明","data":"无"}]})";

// One application with fixed text fields; only stat, act and due vary. The tests read these codes
// back as texts: act 3 → 前置审批, 1 → 只平台审, 4 → 只商户审, 0 → 免审; stat 2 → 待商家审核, 10 → 待发货, 31 → 已关闭; tp
// 3 → 货品. An empty due leaves no beneficiary, and leavesOut expects such a row to be skipped.
qcart::RequInfo requ(const std::string &sn, qint64 stat = 2, qint64 act = 3, const std::string &due = kDue)
{
    qcart::RequInfo r;
    r.set_id(1);
    r.set_sn(sn);
    r.set_tp(3);
    r.set_act(act);
    r.set_stat(stat);
    r.set_buyer("李雷");
    r.set_shop("仁心大药房");
    r.set_alias("慢病用药援助计划");
    r.set_tags("慢病,用药");
    r.set_intro("三个月常用药");
    r.set_num(2);
    r.set_exp(0);
    // With exp 0 this JSON becomes the delivery column "收货人:王明 手机:13900000001 城市:上海市 地址:南京东路1号 ",
    // with each label glued to its value and a trailing space.
    r.set_addr(R"({"user":"王明","mobile":"13900000001","city":"上海市","road":"南京东路1号"})");
    r.set_remark("请尽快");
    r.set_due(due);
    // Local time 2024-05-06 20:01:02, which the first column must show unchanged, so the export
    // formats the timestamp in local time.
    r.set_createat(QDateTime(QDate(2024, 5, 6), QTime(20, 1, 2)).toSecsSinceEpoch());
    return r;
}

// Returns an empty array when the file cannot be opened, so a deleted target never equals "earlier
// export".
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Export tests share one fake backend and one temporary folder for the whole class; init empties
// the folder and builds a fresh TestEnv over the backend for each slot.
class TestRequExport : public QObject {
    Q_OBJECT
private:
    FakeBackend m_backend;
    QTemporaryDir m_dir;
    // Rebuilt in init and dropped in cleanup; its loading recorder collects the overlay events
    // that the toExcel tests check.
    std::unique_ptr<TestEnv> m_env;

    // Builds a job with every given application. By default statusCode 99 and tab 7 apply no
    // status filter: the "every status" row of leavesOut keeps flows 2, 3 and 4.
    RequExportJob job(const QString &file, QList<qcart::RequInfo> requs, qint64 statusCode = 99, int tab = 7)
    {
        RequExportJob j;
        for (auto &r : requs)
            *j.requs.Add() = r;
        j.statusCode = statusCode;
        j.tab = tab;
        j.target = m_dir.filePath(file);
        j.sheetName = QStringLiteral("(2024-04-01)-(2024-06-30)");
        // Texts come from current(), but today is pinned afterwards so that ages stay fixed: birth
        // 1994-07-01 gives 29, not 30, because 2024-06-30 is one day before the birthday.
        j.texts = RequExportTexts::current();
        j.texts.today = QDate(2024, 6, 30);
        return j;
    }

    // Only the named files are in the folder: no temporary file stays behind.
    void onlyFiles(const QStringList &names)
    {
        // Hidden is included so that a dot-named temporary file would also count. Both lists are
        // sorted because the folder listing order is not what is being tested.
        QStringList found = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        found.sort();
        QStringList expected = names;
        expected.sort();
        QCOMPARE(found, expected);
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The temporary folder lives as long as the class, so files from the previous slot are
        // removed here.
        for (const QString &f : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(m_dir.filePath(f));
        m_env = std::make_unique<TestEnv>(&m_backend);
    }
    void cleanup()
    {
        m_env.reset();
        // Scripted replies are cleared so that one test's answers cannot serve the next test's
        // requests.
        m_backend.clearScripts();
    }

    // Headers, labels and the delivery text are the system's own texts whatever the interface's
    // language: an export does not depend on who made it.
    void writesTheColumns_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Chinese interface") << "zh";
        QTest::newRow("English interface") << "en";
    }
    void writesTheColumns()
    {
        QFETCH(QString, language);
        Translation::setLanguage(language);
        // Row 2 checks self-pickup: exp 1 gives "自提", and a plain-text address is copied into the
        // delivery info as it stands. Its due has no nick, so the beneficiary cell (row 2, column
        // 10) is absent.
        qcart::RequInfo pickup = requ("R2", 10, 1);
        pickup.set_exp(1);
        pickup.set_addr("到店自提: 门店一楼");
        pickup.set_num(1);
        pickup.set_due(R"({"user":{"gender":2,"birth":)" +
                       std::to_string(QDateTime(QDate(1994, 7, 1), QTime(0, 0)).toSecsSinceEpoch()) + "}}");
        // Gender 0 is written as "-". A non-JSON address with exp 0 still produces the four
        // labels, all empty: "收货人: 手机: 城市: 地址: ".
        qcart::RequInfo noGender = requ("R3", 30, 0);
        noGender.set_due(R"({"user":{"gender":0}})");
        noGender.set_exp(0);
        noGender.set_addr("送到门卫");
        const RequExportResult result =
            RequExport::write(job("a.xlsx", {requ("R1"), pickup, noGender}), {}, nullptr);
        QVERIFY2(result.ok(), qPrintable(result.error));
        // Three data rows written; the reader sees four rows because of the header.
        QCOMPARE(result.rows, 3);

        const XlsxContent x = readXlsx(m_dir.filePath("a.xlsx"));
        QVERIFY2(x.ok(), qPrintable(x.error));
        QCOMPARE(x.sheets, QStringList{QStringLiteral("(2024-04-01)-(2024-06-30)")});
        QCOMPARE(x.rows.size(), 4);
        // All 22 headers are Chinese under both interface languages.
        QCOMPARE(x.texts(0), (QStringList{"申请时间", "流程",   "状态",   "单号",     "申请人",   "商家",
                                          "类型",     "项目名", "标签",   "介绍",     "受助者",   "关系",
                                          "姓名",     "性别",   "年龄",   "身份证",   "手机号",   "居住地址",
                                          "数量",     "配送方式", "配送信息", "备注"}));
        QCOMPARE(x.texts(1), (QStringList{"2024-05-06 20:01:02", "前置审批", "待商家审核", "R1", "李雷", "仁心大药房",
                                          "货品", "慢病用药援助计划", "慢病,用药", "三个月常用药", "阿明", "父亲",
                                          "王明", "男", QString::number(TimeUtil::getAge(0, QDate(2024, 6, 30))),
                                          "310101195001010011", "13900000001", "上海市黄浦区", "2", "快递",
                                          "收货人:王明 手机:13900000001 城市:上海市 地址:南京东路1号 ", "请尽快"}));
        // Types: the age and the quantity are numbers, everything else text.
        for (int c = 0; c < RequExport::kColumns; ++c) {
            const XlsxCell cell = x.cell(1, c);
            // Only column 14 (age) and column 18 (quantity) are stored as numeric cells.
            QCOMPARE(cell.number, c == 14 || c == 18);
        }
        QCOMPARE(x.cell(1, 14).text, QStringLiteral("54")); // born 1 January 1970
        QCOMPARE(x.cell(2, 13).text, QStringLiteral("女"));
        QCOMPARE(x.cell(2, 14).text, QStringLiteral("29"));
        QCOMPARE(x.cell(2, 19).text, QStringLiteral("自提"));
        QCOMPARE(x.cell(2, 20).text, QStringLiteral("到店自提: 门店一楼"));
        QVERIFY(!x.cell(2, 10).present); // an absent value is an empty cell
        QCOMPARE(x.cell(3, 13).text, QStringLiteral("-"));
        QCOMPARE(x.cell(3, 20).text, QStringLiteral("收货人: 手机: 城市: 地址: "));
        QCOMPARE(x.cell(3, 1).text, QStringLiteral("免审"));
        onlyFiles({"a.xlsx"});
    }

    void leavesOut_data()
    {
        QTest::addColumn<qint64>("statusCode");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("numbers");
        // R-f2: flow 2; R-f3: flow 3; R-f4: flow 4; R-empty: no beneficiary.
        QTest::newRow("tab 0 of status 2") << 2LL << 0 << QStringList{"R-f3", "R-f4"};
        // With status 2, the tab picks flows: tab 0 drops flow 2 and tab 2 drops flow 3. R-empty
        // is dropped in every row because it has no beneficiary.
        QTest::newRow("tab 2 of status 2") << 2LL << 2 << QStringList{"R-f2", "R-f4"};
        QTest::newRow("every status") << 99LL << 7 << QStringList{"R-f2", "R-f3", "R-f4"};
    }
    void leavesOut()
    {
        QFETCH(qint64, statusCode);
        QFETCH(int, tab);
        QFETCH(QStringList, numbers);
        const RequExportResult result = RequExport::write(
            job("b.xlsx", {requ("R-f2", 2, 2), requ("R-empty", 2, 3, ""), requ("R-f3", 2, 3), requ("R-f4", 2, 4)},
                statusCode, tab),
            {}, nullptr);
        QVERIFY2(result.ok(), qPrintable(result.error));
        const XlsxContent x = readXlsx(m_dir.filePath("b.xlsx"));
        QVERIFY2(x.ok(), qPrintable(x.error));
        QStringList written;
        // Row 0 is the header; column 3 holds the application number.
        for (int r = 1; r < x.rows.size(); ++r)
            written << x.cell(r, 3).text;
        QCOMPARE(written, numbers);
        // Every input is either written or counted as skipped, whatever the filter.
        QCOMPARE(result.rows + result.skipped, 4);
    }

    // A failure while building stops the export: no file, and a file of that name stays as it was.
    void failuresLeaveNoFile_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("error");
        // For parse errors only the prefix naming the application is fixed; the delivery-code row
        // also fixes the message and the rejected code.
        QTest::newRow("Due not JSON") << "due"
                                      << "申请单 R-bad: ";
        QTest::newRow("Due of the wrong shape") << "due-type"
                                                << "申请单 R-bad: ";
        QTest::newRow("address of the wrong type") << "addr"
                                                   << "申请单 R-bad: ";
        QTest::newRow("delivery code outside the table") << "exp"
                                                         << "申请单 R-bad: 配送方式代码无效: 7";
    }
    void failuresLeaveNoFile()
    {
        QFETCH(QString, problem);
        QFETCH(QString, error);
        const QString target = m_dir.filePath("c.xlsx");
        // The earlier content must survive byte for byte when the export fails.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
        old.close();
        qcart::RequInfo bad = requ("R-bad");
        if (problem == QLatin1String("due"))
            bad.set_due("{not json");
        else if (problem == QLatin1String("due-type"))
            bad.set_due(R"({"user":{"uid":"seven"}})");
        else if (problem == QLatin1String("addr"))
            bad.set_addr(R"({"user":["x"]})");
        else
            bad.set_exp(7);
        // The bad application sits between two good ones, so a row already built before the
        // failure still does not produce a file.
        const RequExportResult result = RequExport::write(job("c.xlsx", {requ("R1"), bad, requ("R3")}), {}, nullptr);
        QVERIFY(!result.ok());
        QVERIFY2(result.error.startsWith(error), qPrintable(result.error));
        QCOMPARE(readAll(target), QByteArray("earlier export"));
        onlyFiles({"c.xlsx"});
    }

    void unwritableFolder()
    {
        // Built inside a lambda so that j can stay const after its target is moved into a folder
        // that does not exist.
        const RequExportJob j = [&] {
            RequExportJob out = job("d.xlsx", {requ("R1")});
            out.target = m_dir.filePath("missing/folder/d.xlsx");
            return out;
        }();
        const RequExportResult result = RequExport::write(j, {}, nullptr);
        QVERIFY(!result.ok());
        // The error names the folder path that could not be written.
        QVERIFY2(result.error.contains(QStringLiteral("missing/folder")), qPrintable(result.error));
        onlyFiles({});
    }

    void replacesAnEarlierFile()
    {
        const QString target = m_dir.filePath("e.xlsx");
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
        old.close();
        // A successful write replaces the old bytes with a workbook that reads back, and no
        // temporary file is left beside it.
        QVERIFY(RequExport::write(job("e.xlsx", {requ("R1")}), {}, nullptr).ok());
        QCOMPARE(readXlsx(target).cell(1, 3).text, QStringLiteral("R1"));
        onlyFiles({"e.xlsx"});
    }

    void cancelStopsAndRemoves()
    {
        QList<qcart::RequInfo> many;
        // 3000 rows, so progress is reported several times before the flag is set at 1000.
        for (int i = 0; i < 3000; ++i)
            many << requ("R" + std::to_string(i));
        std::atomic<bool> cancelled(false);
        QList<int> seen;
        const RequExportResult result = RequExport::write(
            job("f.xlsx", many),
            [&](int done, int total) {
                seen << done;
                // total is always the full input count, not the number written so far.
                QCOMPARE(total, 3000);
                if (done >= 1000)
                    cancelled = true;
            },
            &cancelled);
        QVERIFY(result.cancelled);
        QVERIFY(!result.ok());
        QVERIFY(seen.size() >= 2);
        // The first report comes at 0, before any row is built.
        QCOMPARE(seen.first(), 0);
        onlyFiles({});
    }

    // ---------------------------------------------------------------- toExcel

    void cancelledSaveDialogSendsNothing()
    {
        // No path is queued in saves, so the save dialog is answered as cancelled.
        RecordingFileDialogs dialogs;
        RequIndexController c;
        runTask(c.toExcel());
        QCOMPARE(dialogs.calls.size(), 1);
        // The suggested name comes from the controller's own begin and end dates.
        QCOMPARE(dialogs.calls.first().suggestedName, RequExport::suggestedName(c.begin, c.end));
        // Cancelling the dialog sends no request and raises no loading overlay.
        QVERIFY(m_backend.requests(kRange).empty());
        QVERIFY(m_env->loading.events.isEmpty());
    }

    void exportsWhatTheListShows_data()
    {
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<bool>("withStat");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<qint64>("code");
        // Expected code: with status on, tab 3 → 10 and tab 1 → 1, while tab 7 → 99. With status
        // off it is 99 whatever the tab. The keyword is sent only when withKey is set.
        QTest::newRow("keyword and status") << true << true << 3 << "李" << 10LL;
        QTest::newRow("without keyword") << false << true << 1 << "" << 1LL;
        QTest::newRow("all tab") << true << true << 7 << "李" << 99LL;
        QTest::newRow("without status") << true << false << 3 << "李" << 99LL;
    }
    void exportsWhatTheListShows()
    {
        QFETCH(bool, withKey);
        QFETCH(bool, withStat);
        QFETCH(int, tab);
        QFETCH(QString, keyword);
        QFETCH(qint64, code);
        RecordingFileDialogs dialogs;
        const QString target = m_dir.filePath("g.xlsx");
        dialogs.saves.push_back(target);
        qcart::GetRequsResp resp;
        *resp.add_data() = requ("R1", 10, 1);
        *resp.add_data() = requ("R2", 10, 1);
        m_backend.reply(kRange, resp);

        RequIndexController c;
        // The keyword is always filled in; withKey alone decides whether it reaches the request.
        c.keyword = QStringLiteral("李");
        c.tabIndex = tab;
        c.withKey = withKey;
        c.withStat = withStat;
        c.onSetBegin(QDate(2024, 1, 1));
        c.onSetEnd(QDate(2024, 1, 31));
        runTask(c.toExcel());

        QCOMPARE(dialogs.calls.first().suggestedName, QStringLiteral("requ(2024-01-01)-(2024-01-31).xlsx"));
        const auto req = m_backend.lastRequest<qcart::KeyPageReq>(kRange);
        QCOMPARE(QString::fromStdString(req.keyword()), keyword);
        // The request carries id 0, with the begin and end dates as local-midnight timestamps in
        // page and pagesize.
        QCOMPARE(req.id(), 0);
        QCOMPARE(req.tp(), code);
        QCOMPARE(req.page(), QDateTime(QDate(2024, 1, 1), QTime(0, 0)).toSecsSinceEpoch());
        QCOMPARE(req.pagesize(), QDateTime(QDate(2024, 1, 31), QTime(0, 0)).toSecsSinceEpoch());
        // Polled, because the success overlay follows the write rather than the call itself.
        QTRY_VERIFY(m_env->loading.has(QStringLiteral("success"), {}));
        QVERIFY(m_env->loading.texts(QStringLiteral("error")).isEmpty());
        const XlsxContent x = readXlsx(target);
        QVERIFY2(x.ok(), qPrintable(x.error));
        QCOMPARE(x.sheets, QStringList{QStringLiteral("(2024-01-01)-(2024-01-31)")});
        // Header plus the two scripted applications.
        QCOMPARE(x.rows.size(), 3);
        // When the export ends, the overlay must release input.
        QTRY_VERIFY(!Loading::inputBlocked());
    }

    // From the list in English: the file holds the system's texts, the overlay speaks English.
    void englishInterfaceExportsTheSystemTexts()
    {
        Translation::setLanguage(QStringLiteral("en"));
        RecordingFileDialogs dialogs;
        const QString target = m_dir.filePath("en.xlsx");
        dialogs.saves.push_back(target);
        qcart::GetRequsResp resp;
        // Flow 4 and status 31 with self-pickup; under the English interface the cells must still
        // hold the Chinese system texts.
        qcart::RequInfo pickup = requ("R2", 31, 4);
        pickup.set_exp(1);
        pickup.set_addr("到店自提");
        pickup.set_due(R"({"user":{"gender":2}})");
        *resp.add_data() = requ("R1", 10, 1);
        *resp.add_data() = pickup;
        m_backend.reply(kRange, resp);
        RequIndexController c;
        runTask(c.toExcel());
        QTRY_VERIFY(m_env->loading.has(QStringLiteral("success"), {}));
        const XlsxContent x = readXlsx(target);
        QVERIFY2(x.ok(), qPrintable(x.error));
        QCOMPARE(x.rows.size(), 3);
        QCOMPARE(x.cell(0, 0).text, QStringLiteral("申请时间"));
        QCOMPARE(x.cell(0, 21).text, QStringLiteral("备注"));
        // Expected cells of both data rows, looked up by row and column.
        const struct {
            int row, column;
            const char *text;
        } cells[] = {{1, 0, "2024-05-06 20:01:02"}, {1, 1, "只平台审"}, {1, 2, "待发货"}, {1, 6, "货品"},
                     {1, 13, "男"}, {1, 19, "快递"}, {1, 20, "收货人:王明 手机:13900000001 城市:上海市 地址:南京东路1号 "},
                     {2, 1, "只商户审"}, {2, 2, "已关闭"}, {2, 13, "女"}, {2, 19, "自提"}, {2, 20, "到店自提"}};
        for (const auto &cell : cells)
            QCOMPARE(x.cell(cell.row, cell.column).text, QString::fromUtf8(cell.text));
        QTRY_VERIFY(!Loading::inputBlocked());
    }

    void answersWithoutAFile_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // A refusal and a transport failure both show the generic server error, not the server's
        // message.
        QTest::newRow("refused") << "zh" << "code" << "toast" << trText(QStringLiteral("err_server"));
        QTest::newRow("no answer") << "zh" << "transport" << "toast" << trText(QStringLiteral("err_server"));
        // An empty answer gives the "无数据" toast and writes no file.
        QTest::newRow("nothing in the range") << "zh" << "empty" << "toast" << QStringLiteral("无数据");
        QTest::newRow("a beneficiary that cannot be read")
            << "zh" << "bad" << "error" << QStringLiteral("导出excel错误:申请单 R-bad: ");
        QTest::newRow("a beneficiary that cannot be read, in English")
            << "en" << "bad" << "error" << QStringLiteral("Export error:Application R-bad: ");
    }
    void answersWithoutAFile()
    {
        QFETCH(QString, language);
        QFETCH(QString, script);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        Translation::setLanguage(language);
        RecordingFileDialogs dialogs;
        dialogs.saves.push_back(m_dir.filePath("h.xlsx"));
        qcart::GetRequsResp resp;
        // code 1 with a message scripts a refusal; "bad" puts a valid application before the
        // unreadable one.
        if (script == QLatin1String("code")) {
            resp.set_code(1);
            resp.set_msg("时间范围无效");
        } else if (script == QLatin1String("bad")) {
            *resp.add_data() = requ("R1");
            *resp.add_data() = requ("R-bad", 2, 3, "[1,2]");
        }
        if (script == QLatin1String("transport"))
            m_backend.fail(kRange, 14, "unavailable");
        else
            m_backend.reply(kRange, resp);
        RequIndexController c;
        runTask(c.toExcel());
        QTRY_VERIFY(!m_env->loading.texts(kind).isEmpty());
        // Compared by prefix, since the text after it is not fixed here.
        QVERIFY2(m_env->loading.lastText(kind).startsWith(text), qPrintable(m_env->loading.lastText(kind)));
        QVERIFY(m_env->loading.texts(QStringLiteral("success")).isEmpty());
        onlyFiles({});
        QTRY_VERIFY(!Loading::inputBlocked());
    }

    // Esc while the answer is awaited: nothing is written and the user hears so.
    void cancelWhileWaiting()
    {
        RecordingFileDialogs dialogs;
        dialogs.saves.push_back(m_dir.filePath("i.xlsx"));
        qcart::GetRequsResp resp;
        *resp.add_data() = requ("R1");
        // Answer delayed by 500 ms so that cancelling happens while the request is still pending.
        m_backend.reply(kRange, resp, 500);
        RequIndexController c;
        bool done = false;
        // The controller and the flag are passed as coroutine parameters rather than lambda
        // captures, because captures belong to the temporary lambda object and parameters are kept
        // in the coroutine frame.
        auto task = [](RequIndexController &c, bool &done) -> QCoro::Task<> {
            co_await c.toExcel();
            done = true;
        }(c, done);
        QVERIFY(m_backend.waitForRequests(kRange, 1));
        // The overlay becomes cancellable only after the request is out; cancel() must report that
        // it took effect.
        QTRY_VERIFY(Loading::cancellable());
        QVERIFY(Loading::cancel());
        QTRY_VERIFY(done);
        // The cancel is announced with the "已取消导出" toast, and no file is written.
        QVERIFY(m_env->loading.has(QStringLiteral("toast"), QStringLiteral("已取消导出")));
        onlyFiles({});
        QTRY_VERIFY(!Loading::inputBlocked());
    }

    // A second export waits for the first.
    void oneExportAtATime()
    {
        RecordingFileDialogs dialogs;
        dialogs.saves.push_back(m_dir.filePath("j.xlsx"));
        dialogs.saves.push_back(m_dir.filePath("k.xlsx"));
        qcart::GetRequsResp resp;
        *resp.add_data() = requ("R1");
        // Answer delayed by 300 ms so that the second toExcel runs while the first is still
        // waiting.
        m_backend.reply(kRange, resp, 300);
        RequIndexController c;
        bool first = false;
        auto task = [](RequIndexController &c, bool &done) -> QCoro::Task<> {
            co_await c.toExcel();
            done = true;
        }(c, first);
        QVERIFY(m_backend.waitForRequests(kRange, 1));
        // The second call finishes without opening a dialog or sending a request.
        runTask(c.toExcel());
        QTRY_VERIFY(first);
        // Exactly one request and one save dialog were made, and only the first target exists.
        QCOMPARE(m_backend.requests(kRange).size(), size_t(1));
        QCOMPARE(dialogs.count(QStringLiteral("save")), 1);
        onlyFiles({"j.xlsx"});
        QTRY_VERIFY(!Loading::inputBlocked());
    }
};

QEL_TEST_GUILESS_MAIN(TestRequExport)
#include "tst_requ_export.moc"
