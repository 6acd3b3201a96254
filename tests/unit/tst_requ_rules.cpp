// The rules of applications as tables: which tab holds an application, the steps offered by status
// and organisation, where an approval leads, the status an export asks for and what it leaves out,
// the delivery text, the range names, and how the step log reads.
#include "models/pb_variant.h"
#include "models/requ_codes.h"
#include "models/requ_export.h"
#include "models/requ_flow.h"
#include "models/requ_records.h"
#include "pages/requ/requ_index_controller.h"
#include "pages/requ/requ_info_controller.h"
#include "support/test_env.h"

#include "utils/time_util.h"

#include <QtTest>

#include <ctime>

// Registers the list type with Qt's meta-type system, so QTest::addColumn and QFETCH can carry a
// QList<RequAction> through the data table.
Q_DECLARE_METATYPE(QList<RequAction>)

class TestRequRules : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a status and a flow code with the tab that RequCodes::tabOf must return,
    // where -1 means the application shows only in the all tab. Status 2 alone is split by flow:
    // flow 3 goes to tab 0, flow 2 to tab 2, and flows 0, 1 and 4 to no tab. Status 1 goes to tab
    // 1 for both flow 2 and flow 4.
    void tabs_data()
    {
        QTest::addColumn<qint64>("stat");
        QTest::addColumn<qint64>("act");
        QTest::addColumn<int>("tab");
        QTest::newRow("merchant review, merchant first") << 2LL << 3LL << 0;
        QTest::newRow("platform review") << 1LL << 2LL << 1;
        QTest::newRow("platform review of flow 4") << 1LL << 4LL << 1;
        QTest::newRow("merchant review, platform first") << 2LL << 2LL << 2;
        QTest::newRow("merchant review, merchant only: only in all") << 2LL << 4LL << -1;
        QTest::newRow("merchant review, no review: only in all") << 2LL << 0LL << -1;
        QTest::newRow("merchant review, platform only: only in all") << 2LL << 1LL << -1;
        QTest::newRow("awaiting shipment") << 10LL << 1LL << 3;
        QTest::newRow("awaiting receipt") << 20LL << 0LL << 4;
        QTest::newRow("completed") << 30LL << 3LL << 5;
        QTest::newRow("closed") << 31LL << 2LL << 6;
        QTest::newRow("draft: only in all") << 0LL << 1LL << -1;
        QTest::newRow("returned: only in all") << 32LL << 1LL << -1;
        QTest::newRow("unknown status") << 7LL << 1LL << -1;
    }
    void tabs()
    {
        QFETCH(qint64, stat);
        QFETCH(qint64, act);
        QFETCH(int, tab);
        // tabOf takes the status first and the flow second; both are qint64, so swapped arguments
        // would still compile.
        QCOMPARE(RequCodes::tabOf(stat, act), tab);
    }

    void labels()
    {
        QCOMPARE(RequCodes::statusLabel(2), QStringLiteral("待商家审核"));
        QCOMPARE(RequCodes::statusLabel(32), QStringLiteral("退单"));
        QCOMPARE(RequCodes::flowLabel(3), QStringLiteral("前置审批"));
        QCOMPARE(RequCodes::typeLabel(4), QStringLiteral("资金"));
        QCOMPARE(RequCodes::deliveryLabel(2), QStringLiteral("自选"));
        // Codes below, between and above the known statuses give an empty string, not a
        // placeholder.
        for (qint64 code : {-1LL, 3LL, 5LL, 99LL})
            QVERIFY(RequCodes::statusLabel(code).isEmpty());
        QVERIFY(RequCodes::deliveryLabel(3).isEmpty());
        QVERIFY(RequCodes::flowLabel(5).isEmpty());
        QVERIFY(RequCodes::typeLabel(-1).isEmpty());
        // Tab 7 is the all tab, which the -1 rows in tabs fall back to.
        QCOMPARE(RequCodes::tabLabel(7), QStringLiteral("全部"));
    }

    // The offered steps depend on the status and on whether the viewer is the platform. Status 1
    // offers review only to the platform, status 2 only to the merchant, and 10 offers shipping to
    // both. Status 20 offers nothing, and 0, 30, 31 and 32 offer only archiving to both. QCOMPARE
    // compares lists element by element, so approve must come before reject.
    void actions_data()
    {
        QTest::addColumn<qint64>("stat");
        QTest::addColumn<bool>("platform");
        QTest::addColumn<QList<RequAction>>("actions");
        const QList<RequAction> review{RequAction::approve, RequAction::reject};
        const QList<RequAction> none;
        QTest::newRow("1 platform") << 1LL << true << review;
        QTest::newRow("1 merchant") << 1LL << false << none;
        QTest::newRow("2 merchant") << 2LL << false << review;
        QTest::newRow("2 platform") << 2LL << true << none;
        QTest::newRow("10 platform") << 10LL << true << QList<RequAction>{RequAction::ship};
        QTest::newRow("10 merchant") << 10LL << false << QList<RequAction>{RequAction::ship};
        QTest::newRow("20 platform") << 20LL << true << none;
        QTest::newRow("20 merchant") << 20LL << false << none;
        // addRow builds each row name from the loop values, e.g. "30 merchant", so every generated
        // row keeps a distinct name.
        for (qint64 stat : {0LL, 30LL, 31LL, 32LL})
            for (bool platform : {true, false})
                QTest::addRow("%lld %s", stat, platform ? "platform" : "merchant")
                    << stat << platform << QList<RequAction>{RequAction::archive};
    }
    void actions()
    {
        QFETCH(qint64, stat);
        QFETCH(bool, platform);
        QFETCH(QList<RequAction>, actions);
        QCOMPARE(RequFlow::actions(stat, platform), actions);
    }

    // In a platform review (status 1), flow 2 hands on to the merchant (2). In a merchant review
    // (status 2), flow 3 hands on to the platform (1). A final review leads to 10 for delivery
    // code 0 and to 20 for codes 1 and 2. A status whose flow has no review there gives -1.
    void transitions_data()
    {
        QTest::addColumn<qint64>("stat");
        QTest::addColumn<qint64>("act");
        QTest::addColumn<qint64>("exp");
        QTest::addColumn<qint64>("next"); // -1: no approval
        QTest::newRow("1, flow 2: to the merchant") << 1LL << 2LL << 0LL << 2LL;
        QTest::newRow("1, flow 0, express") << 1LL << 0LL << 0LL << 10LL;
        QTest::newRow("1, flow 0, choice") << 1LL << 0LL << 2LL << 20LL;
        QTest::newRow("1, flow 1, express") << 1LL << 1LL << 0LL << 10LL;
        QTest::newRow("1, flow 3, pickup") << 1LL << 3LL << 1LL << 20LL;
        QTest::newRow("1, flow 4: no review here") << 1LL << 4LL << 0LL << -1LL;
        QTest::newRow("2, flow 3: to the platform") << 2LL << 3LL << 0LL << 1LL;
        QTest::newRow("2, flow 2, pickup") << 2LL << 2LL << 1LL << 20LL;
        QTest::newRow("2, flow 2, express") << 2LL << 2LL << 0LL << 10LL;
        QTest::newRow("2, flow 4, express: the only review") << 2LL << 4LL << 0LL << 10LL;
        QTest::newRow("2, flow 4, pickup") << 2LL << 4LL << 1LL << 20LL;
        QTest::newRow("2, flow 0: no review here") << 2LL << 0LL << 0LL << -1LL;
        QTest::newRow("2, flow 1: no review here") << 2LL << 1LL << 1LL << -1LL;
        QTest::newRow("10: nothing to approve") << 10LL << 1LL << 0LL << -1LL;
    }
    void transitions()
    {
        QFETCH(qint64, stat);
        QFETCH(qint64, act);
        QFETCH(qint64, exp);
        QFETCH(qint64, next);
        // value_or(-1) folds an empty optional, where no approval is possible, into the -1 the
        // table uses. The two constants are checked on every row although they do not depend on
        // it: a rejection leads to 0 and shipping to 20.
        QCOMPARE(RequFlow::approveNext(stat, act, exp).value_or(-1), next);
        QCOMPARE(RequFlow::kRejectNext, 0);
        QCOMPARE(RequFlow::kShipNext, 20);
    }

    void rights()
    {
        // Approve and reject need requAct, ship needs requExp, and archive gives an empty
        // optional, so no right is checked for it.
        QCOMPARE(RequFlow::right(RequAction::approve), std::optional<QelMods>(QelMods::requAct));
        QCOMPARE(RequFlow::right(RequAction::reject), std::optional<QelMods>(QelMods::requAct));
        QCOMPARE(RequFlow::right(RequAction::ship), std::optional<QelMods>(QelMods::requExp));
        QVERIFY(!RequFlow::right(RequAction::archive));
    }

    // codes[tab] is the status an export from that tab asks for, for tabs 0 to 7. Tab 7 and every
    // row without a status expect 99, and tabs 0 and 2 both ask for status 2. The array must hold
    // exactly eight entries, matching the loop bound.
    void exportStatus_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("withStat");
        QTest::addColumn<qint64>("code");
        const qint64 codes[] = {2, 1, 2, 10, 20, 30, 31, 99};
        for (int tab = 0; tab < 8; ++tab) {
            QTest::addRow("tab %d with status", tab) << tab << true << codes[tab];
            QTest::addRow("tab %d without status", tab) << tab << false << 99LL;
        }
    }
    void exportStatus()
    {
        QFETCH(int, tab);
        QFETCH(bool, withStat);
        QFETCH(qint64, code);
        QCOMPARE(RequCodes::exportStatus(tab, withStat), code);
    }

    // Tabs 0 and 2 share status 2, so skipInExport removes from each one the flow that belongs to
    // the other: tab 0 drops flow 2 and tab 2 drops flow 3. Flows 0 and 4 are kept by both,
    // although tabOf puts them in neither. With code 99 nothing is dropped, even in tab 0.
    void exportSkips_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<int>("tab");
        QTest::addColumn<qint64>("act");
        QTest::addColumn<bool>("skipped");
        QTest::newRow("tab 0 leaves out flow 2") << 2LL << 0 << 2LL << true;
        QTest::newRow("tab 0 keeps flow 3") << 2LL << 0 << 3LL << false;
        QTest::newRow("tab 0 keeps flow 4 although its list does not show it") << 2LL << 0 << 4LL << false;
        QTest::newRow("tab 2 leaves out flow 3") << 2LL << 2 << 3LL << true;
        QTest::newRow("tab 2 keeps flow 2") << 2LL << 2 << 2LL << false;
        QTest::newRow("tab 2 keeps flow 0") << 2LL << 2 << 0LL << false;
        QTest::newRow("every status keeps flow 2 in tab 0") << 99LL << 0 << 2LL << false;
        QTest::newRow("tab 1") << 1LL << 1 << 3LL << false;
    }
    void exportSkips()
    {
        QFETCH(qint64, code);
        QFETCH(int, tab);
        QFETCH(qint64, act);
        QFETCH(bool, skipped);
        QCOMPARE(RequCodes::skipInExport(code, tab, act), skipped);
    }

    // For delivery code 0 the address is read as a JSON object, and four labelled fields are
    // joined, each followed by a space; missing keys give empty values. Text that is not an object
    // gives the same line with every value empty. An empty address gives a null string, and a
    // non-text value such as a number fails. Codes 1 and 2 copy the text unchanged, even when it
    // is JSON.
    void deliveryText_data()
    {
        QTest::addColumn<qint64>("exp");
        QTest::addColumn<QString>("addr");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fails");
        QTest::newRow("express address") << 0LL
                                         << R"({"user":"张三","mobile":"13800000000","city":"上海市","road":"世纪大道1号"})"
                                         << QStringLiteral("收货人:张三 手机:13800000000 城市:上海市 地址:世纪大道1号 ")
                                         << false;
        QTest::newRow("express address with parts missing")
            << 0LL << R"({"user":"李四"})" << QStringLiteral("收货人:李四 手机: 城市: 地址: ") << false;
        QTest::newRow("express text that is not an object")
            << 0LL << "送到门卫" << QStringLiteral("收货人: 手机: 城市: 地址: ") << false;
        QTest::newRow("express without address") << 0LL << "" << QString() << false;
        QTest::newRow("express address of the wrong type") << 0LL << R"({"user":5})" << QString() << true;
        QTest::newRow("pickup note copied") << 1LL << "到店自提: 门店一楼" << QStringLiteral("到店自提: 门店一楼")
                                            << false;
        QTest::newRow("choice copied") << 2LL << R"({"user":"x"})" << QStringLiteral(R"({"user":"x"})") << false;
    }
    void deliveryText()
    {
        QFETCH(qint64, exp);
        QFETCH(QString, addr);
        QFETCH(QString, text);
        QFETCH(bool, fails);
        const RequExportTexts texts = RequExportTexts::current();
        RequRecords records;
        // The test stops here if records.fast() returns false, so deliveryText is never called
        // with records that failed it.
        QVERIFY(records.fast());
        const Decoded<QString> out = RequExport::deliveryText(exp, addr.toStdString(), texts, records);
        // A failing row must also carry a non-empty error message; a passing row must match the
        // expected text.
        QCOMPARE(!out.ok(), fails);
        if (!fails)
            QCOMPARE(*out, text);
        else
            QVERIFY(!out.error().isEmpty());
    }

    void genderText()
    {
        const RequExportTexts texts = RequExportTexts::current();
        // Only codes 1 and 2 have a text. Code 0, any other code and a missing value all give "-".
        QCOMPARE(RequExport::genderText(1, texts), QByteArray("男"));
        QCOMPARE(RequExport::genderText(2, texts), QByteArray("女"));
        QCOMPARE(RequExport::genderText(0, texts), QByteArray("-"));
        QCOMPARE(RequExport::genderText(7, texts), QByteArray("-"));
        QCOMPARE(RequExport::genderText(std::nullopt, texts), QByteArray("-"));
    }

    // The export's own reading of local time agrees with TimeUtil's, in zones with and without
    // daylight saving, before and after 1970.
    void wallClock_data()
    {
        QTest::addColumn<QByteArray>("zone");
        for (const char *zone : {"UTC", "Asia/Shanghai", "America/New_York", "Australia/Lord_Howe", "Asia/Kathmandu"})
            QTest::newRow(zone) << QByteArray(zone);
    }
    // TZ is set before tzset so the C library rereads the zone. The old value is put back at the
    // end, and isNull tells an unset TZ from an empty one, so an unset variable is removed again
    // rather than left empty.
    void wallClock()
    {
        QFETCH(QByteArray, zone);
        const QByteArray before = qgetenv("TZ");
        qputenv("TZ", zone);
        tzset();
        const QDate today(2024, 6, 30);
        // Stamps start at -1500000000, before 1970, and stop below 2200000000. They step by 7919
        // hours plus 1234 seconds, giving 130 stamps that fall at varying hours and minutes
        // through the year. age is measured against the fixed day 2024-06-30, so the result does
        // not depend on the day the test runs.
        for (qint64 stamp = -1500000000; stamp < 2200000000; stamp += 7919 * 3600 + 1234) {
            QCOMPARE(RequExport::createdText(stamp), TimeUtil::getTime(stamp, TimeUtil::kDefaultPattern));
            QCOMPARE(RequExport::age(stamp, today), TimeUtil::getAge(stamp, today));
        }
        if (before.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", before);
        tzset();
    }

    void ranges()
    {
        // With now at 2024-06-30 15:00, the default range starts at 2024-04-01 at the same time of
        // day and ends at now itself. The range name keeps only the dates, each in parentheses,
        // and the suggested file name adds a prefix and the .xlsx suffix.
        const QDateTime now(QDate(2024, 6, 30), QTime(15, 0));
        const auto [begin, end] = RequIndexController::defaultRange(now);
        QCOMPARE(begin, QDateTime(QDate(2024, 4, 1), QTime(15, 0)));
        QCOMPARE(end, now);
        QCOMPARE(RequExport::rangeName(begin, end), QStringLiteral("(2024-04-01)-(2024-06-30)"));
        QCOMPARE(RequExport::suggestedName(begin, end), QStringLiteral("requ(2024-04-01)-(2024-06-30).xlsx"));
    }

    // The status text joins the labels of prev and next with "->". The action 在线签收 with a picture
    // name shows a fixed signature text and a link built from the name; without a name it shows
    // the bare action and no link. The name is percent-encoded, so "/" becomes %2F and "?" becomes
    // %3F, keeping the link under the same path. Any other action shows its info as text, even
    // when the info looks like a file name.
    void logLines_data()
    {
        QTest::addColumn<qint64>("prev"); // -1: not sent
        QTest::addColumn<qint64>("next");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picture");
        QTest::newRow("approval") << 1LL << 10LL << "审核"
                                  << "通过"
                                  << "待平台审核->待发货"
                                  << "仁心大药房 小周 审核 通过" << QString();
        QTest::newRow("signed online") << 20LL << 30LL << "在线签收"
                                       << "sign-1.jpg"
                                       << "待签收->已完成"
                                       << "仁心大药房 小周 在线签收 手写签名"
                                       << "https://media.test/qelcard/sign-1.jpg";
        QTest::newRow("signed online without a picture") << 20LL << 30LL << "在线签收"
                                                         << ""
                                                         << "待签收->已完成"
                                                         << "仁心大药房 小周 在线签收 " << QString();
        QTest::newRow("a picture name is kept inside its bucket")
            << 20LL << 30LL << "在线签收"
            << "../x?y.jpg"
            << "待签收->已完成"
            << "仁心大药房 小周 在线签收 手写签名"
            << "https://media.test/qelcard/..%2Fx%3Fy.jpg";
        QTest::newRow("another step to 30 shows its info") << 20LL << 30LL << "到店签到"
                                                           << "sign-2.jpg"
                                                           << "待签收->已完成"
                                                           << "仁心大药房 小周 到店签到 sign-2.jpg" << QString();
        // A backend that sends no zero leaves out the draft status 0.
        QTest::newRow("previous status absent is the draft") << -1LL << 1LL << "提交申请"
                                                             << ""
                                                             << "稿件->待平台审核"
                                                             << "仁心大药房 小周 提交申请 " << QString();
        QTest::newRow("previous status 0 sent") << 0LL << 1LL << "提交申请"
                                                << ""
                                                << "稿件->待平台审核"
                                                << "仁心大药房 小周 提交申请 " << QString();
        QTest::newRow("rejected back to the draft") << 2LL << 0LL << "审核拒绝"
                                                    << "资料不全"
                                                    << "待商家审核->稿件"
                                                    << "仁心大药房 小周 审核拒绝 资料不全" << QString();
    }
    void logLines()
    {
        QFETCH(qint64, prev);
        QFETCH(qint64, next);
        QFETCH(QString, action);
        QFETCH(QString, info);
        QFETCH(QString, status);
        QFETCH(QString, text);
        QFETCH(QString, picture);
        TestEnv env;
        qcart::ActInfo act;
        // A negative prev leaves the field unset, which in the two draft rows reads the same as a
        // sent 0.
        if (prev >= 0)
            act.set_prev(prev);
        act.set_next(next);
        act.set_action(action.toStdString());
        act.set_info(info.toStdString());
        act.set_shop("仁心大药房");
        act.set_actor("小周");
        // The stamp is built from local time, so the expected text holds in whatever zone the test
        // runs.
        act.set_createat(QDateTime(QDate(2024, 3, 1), QTime(14, 5, 6)).toSecsSinceEpoch());
        const RequInfoController::LogLine line = RequInfoController::logLine(act);
        QCOMPARE(line.time, QStringLiteral("2024-03-01 14:05:06")); // after noon, on the 24-hour clock
        QCOMPARE(line.status, status);
        QCOMPARE(line.action, text);
        QCOMPARE(line.picture, picture);
    }

    void flowNotes()
    {
        TestEnv env;
        qcart::RequInfo requ;
        requ.set_sn("R2024001");
        // The lambda changes the flow code on the shared message and builds a fresh controller
        // from a map keyed "requ" on each call, so each call sees only the new code. Flows 2 and 3
        // name the order of reviews in brackets, and flow 1 gives empty brackets. An unknown code
        // such as 9 gives an empty label, a space, then the brackets.
        const auto text = [&](qint64 act) {
            requ.set_act(act);
            return RequInfoController({{QStringLiteral("requ"), QVariant::fromValue(requ)}}).flowText();
        };
        QCOMPARE(text(2), QStringLiteral("后置审批 [先平台审, 后商户审]"));
        QCOMPARE(text(3), QStringLiteral("前置审批 [先商户审, 后平台审]"));
        QCOMPARE(text(1), QStringLiteral("只平台审 []"));
        QCOMPARE(text(9), QStringLiteral(" []"));
        // The archive name is the serial number plus .pdf, and the link puts that name under a
        // file path on the media host.
        const RequInfoController c({{QStringLiteral("requ"), QVariant::fromValue(requ)}});
        QCOMPARE(c.archiveName(), QStringLiteral("R2024001.pdf"));
        QCOMPARE(c.archiveLink(), QStringLiteral("https://media.test/file/R2024001.pdf"));
    }
};

QEL_TEST_GUILESS_MAIN(TestRequRules)
#include "tst_requ_rules.moc"
