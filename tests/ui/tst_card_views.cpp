// The health-card summary and the beneficiary block.
#include "components/hd_card_widget.h"
#include "components/hd_user_widget.h"
#include "controls/icon_widget.h"
#include "controls/text_widget.h"
#include "controls/title_text_widget.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "ui/app_theme.h"
#include "utils/time_util.h"

#include <QDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Looks up a label by object name; the marker returned for a missing label matches no expected
// text, so an absent label fails the comparison.
QString textOf(QWidget *parent, const QString &name)
{
    auto *t = parent->findChild<TextWidget *>(name);
    return t ? t->text() : QStringLiteral("<none>");
}

// Seconds since the epoch at local midnight of the given day, the form in which a birth is stored.
qint64 stamp(const QDate &date)
{
    return QDateTime(date, QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch();
}

} // namespace

class TestCardViews : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::instance().apply(AppTheme::light()); }

    // Kinds 0 to 4 each have their own name and picture; a kind outside them, such as 9, falls
    // back to a generic name with kind 0's picture. Share states 0, 1 and 2 pick their own icon;
    // any other value, negative included, shows the same icon as 0.
    void cardSummary_data()
    {
        QTest::addColumn<qint64>("kind");
        QTest::addColumn<qint64>("share");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("svg");
        QTest::addColumn<QString>("state");
        QTest::newRow("self-service, private") << qint64(0) << qint64(0) << "自助卡"
                                               << ":/assets/svgs/card_ai.svg"
                                               << "lock";
        QTest::newRow("follow-up, shared 1") << qint64(1) << qint64(1) << "随访单"
                                             << ":/assets/svgs/card_cale.svg"
                                             << "lock_open";
        QTest::newRow("doctor, shared 2") << qint64(2) << qint64(2) << "医生单"
                                          << ":/assets/svgs/card_dr.svg"
                                          << "cloud_done";
        QTest::newRow("device, other state") << qint64(3) << qint64(5) << "设备"
                                             << ":/assets/svgs/card_plug.svg"
                                             << "lock";
        QTest::newRow("institution") << qint64(4) << qint64(-1) << "机构"
                                     << ":/assets/svgs/card_shop.svg"
                                     << "lock";
        QTest::newRow("kind 9") << qint64(9) << qint64(0) << "健康卡"
                                << ":/assets/svgs/card_ai.svg"
                                << "lock";
    }
    void cardSummary()
    {
        QFETCH(qint64, kind);
        QFETCH(qint64, share);
        QFETCH(QString, name);
        QFETCH(QString, svg);
        QFETCH(QString, state);
        // Fields in brace order: kind, creation stamp, share state, title, author.
        const HDCardModel card{kind, QDateTime(QDate(2024, 5, 1), QTime(15, 5, 9), Qt::LocalTime).toSecsSinceEpoch(),
                               share, QStringLiteral("年度体检"), QStringLiteral("李医生")};
        int taps = 0;
        // The colour becomes the background and the callback is called on a tap.
        HDCardWidget widget(card, QColor(0xFFFFF9C4), [&taps] { ++taps; });
        widget.setFixedWidth(300);
        widget.show();
        // Waits until the window is exposed so layout and painting have run before labels are
        // read.
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QCOMPARE(textOf(&widget, "hd_card_name"), name);
        QCOMPARE(textOf(&widget, "hd_card_title"), QStringLiteral("年度体检"));
        QCOMPARE(textOf(&widget, "hd_card_author"), QStringLiteral("李医生"));
        // Only the time of day is shown, not the date.
        QCOMPARE(textOf(&widget, "hd_card_time"), QStringLiteral("15:05:09"));
        QCOMPARE(widget.findChild<TextWidget *>("hd_card_time")->textSize(), 12);
        QCOMPARE(widget.findChild<TextWidget *>("hd_card_time")->weight(), 400);
        QCOMPARE(widget.kindIcon()->source(), svg);
        QCOMPARE(widget.kindIcon()->type(), IconWidgetType::svg);
        // The kind icon is tinted with the theme's outline role whatever the kind.
        QCOMPARE(widget.kindIcon()->effectiveColor(), AppColors::outline());
        // The packaged picture draws something.
        const QImage drawn = IconWidget::render(IconWidgetType::svg, svg, 24, Qt::black).toImage();
        QVERIFY(!drawn.isNull());
        bool inked = false;
        // Both loops stop at the first inked pixel.
        for (int y = 0; y < drawn.height() && !inked; ++y)
            for (int x = 0; x < drawn.width() && !inked; ++x)
                inked = qAlpha(drawn.pixel(x, y)) > 0;
        QVERIFY2(inked, qPrintable(svg));
        QCOMPARE(widget.stateIcon()->source(), state);
        QCOMPARE(widget.background().resolve(), QColor(0xFFFFF9C4));
        QTest::mouseClick(&widget, Qt::LeftButton);
        QCOMPARE(taps, 1);
        // The data tag becomes part of the file name: spaces turn into dashes and commas are
        // dropped, so "follow-up, shared 1" is saved as "hd-card-follow-up-shared-1".
        saveShot(&widget, "hd-card-" + QString(QTest::currentDataTag()).replace(' ', '-').replace(',', ""));
    }

    void beneficiaryRows()
    {
        HDUserModel user;
        user.ship = QStringLiteral("母女");
        user.nick = QStringLiteral("小芳");
        user.gender = 2;
        // Born at local midnight exactly thirty years before today, so the age shown is 30.
        user.birth = stamp(QDate::currentDate().addYears(-30));
        user.acct = QStringLiteral("13800000000");
        user.name = QStringLiteral("李芳");
        user.idtp = 1;
        user.idno = QStringLiteral("E12345678");
        user.addr = QStringLiteral("浙江省杭州市西湖区文三路1号");
        HDUserWidget widget(user);
        widget.show();
        // Seven rows in this fixed order; gender code 2 shows as female, id type 1 as passport,
        // and the user line joins nickname, gender and age with spaces.
        const QList<QPair<QString, QString>> expected{
            {"本人关系", "母女"},
            {"用户", "小芳 女 30"},
            {"手机号", "13800000000"},
            {"实名", "李芳"},
            {"证件类型", "护照"},
            {"证件号码", "E12345678"},
            {"地址", "浙江省杭州市西湖区文三路1号"},
        };
        const auto rows = widget.findChildren<TitleTextWidget *>();
        QCOMPARE(rows.size(), expected.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows.at(i)->title()->text(), expected.at(i).first);
            QCOMPARE(rows.at(i)->value()->text(), expected.at(i).second);
        }
        // Rows are found by their title; the title column is 80 wide and the value column 180.
        QCOMPARE(widget.row("用户")->title()->width(), 80);
        QCOMPARE(widget.row("用户")->value()->width(), 180);
        saveShot(&widget, "hd-user");
    }

    void beneficiaryOfFewFields()
    {
        // Braces rather than parentheses, since HDUserWidget widget(HDUserModel()) would declare a
        // function.
        HDUserWidget widget{HDUserModel{}};
        // An unset relation and an unset id type both show as empty text.
        QCOMPARE(widget.row("本人关系")->value()->text(), QString());
        QCOMPARE(widget.row("证件类型")->value()->text(), QString());
        // No birth counts from 1970.
        QCOMPARE(widget.row("用户")->value()->text(), QStringLiteral("  ") + QString::number(TimeUtil::getAge(0)));
    }

    void labels_data()
    {
        QTest::addColumn<int>("code"); // -1: absent
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("idType");
        // Gender 0 shows a dash and id type 0 the identity card; codes 1 and 2 name the others;
        // code 3 and an absent code give empty labels for both.
        QTest::newRow("0") << 0 << "-"
                           << "身份证";
        QTest::newRow("1") << 1 << "男"
                           << "护照";
        QTest::newRow("2") << 2 << "女"
                           << "其他";
        QTest::newRow("3") << 3 << ""
                           << "";
        QTest::newRow("absent") << -1 << ""
                                << "";
    }
    void labels()
    {
        QFETCH(int, code);
        QFETCH(QString, gender);
        QFETCH(QString, idType);
        // Turns the table's -1 into an absent value.
        const std::optional<qint64> value = code < 0 ? std::nullopt : std::optional<qint64>(code);
        QCOMPARE(HDUserWidget::genderLabel(value), gender);
        QCOMPARE(HDUserWidget::idTypeLabel(value), idType);
    }

    void ageByTheBirthday()
    {
        HDUserModel user;
        user.nick = QStringLiteral("阿明");
        user.gender = 1;
        user.birth = stamp(QDate(1990, 3, 20));
        // userLine takes the day to count from, so the result does not depend on today; the age is
        // 33 the day before the birthday and 34 on the birthday itself.
        QCOMPARE(HDUserWidget::userLine(user, QDate(2024, 3, 19)), QStringLiteral("阿明 男 33"));
        QCOMPARE(HDUserWidget::userLine(user, QDate(2024, 3, 20)), QStringLiteral("阿明 男 34"));
    }
};

QEL_TEST_MAIN(TestCardViews)
#include "tst_card_views.moc"
