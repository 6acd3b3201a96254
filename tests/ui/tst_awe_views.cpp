// The question views: the list line with its buttons, the compact answer of each kind, and the
// preview of each kind as the filling user will see it.
#include "components/awe_bar_widget.h"
#include "components/awe_show_widget.h"
#include "components/awe_view_widget.h"
#include "controls/check_widget.h"
#include "controls/icon_widget.h"
#include "controls/image_widget.h"
#include "controls/logos_widget.h"
#include "controls/text_widget.h"
#include "services/app_settings.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "ui/app_theme.h"

#include <QDir>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtTest>

namespace {

AweModel question(const QByteArray &json)
{
    const auto decoded = AweModel::fromJson(OrderedJson::parse(json.toStdString()));
    if (!decoded)
        qFatal("bad fixture: %s", qPrintable(decoded.error()));
    return *decoded;
}

} // namespace

class TestAweViews : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        AppTheme::instance().apply(AppTheme::light());
        AppSettings settings;
        settings.publicUrl = QStringLiteral("https://media.invalid");
        AppSettings::setCurrent(settings);
    }

    void answerLines_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("maxLines");
        QTest::newRow("choice") << QByteArray(R"({"tp":0,"title":"吸烟","data":"是"})") << "吸烟: 是" << 1;
        QTest::newRow("indicator with unit")
            << QByteArray(R"({"tp":1,"title":"血糖","data":5.6,"unit":"mmol/L"})") << "血糖: 5.6 mmol/L" << 1;
        QTest::newRow("indicator without unit")
            << QByteArray(R"({"tp":1,"title":"血糖","data":5.6})") << "血糖: 5.6 " << 1;
        QTest::newRow("indicator given as text")
            << QByteArray(R"({"tp":1,"title":"血压","data":"120/80","unit":"mmHg"})") << "血压: 120/80 mmHg" << 1;
        QTest::newRow("text wraps up to five lines")
            << QByteArray(R"({"tp":2,"title":"病史","data":"无"})") << "病史: 无" << 5;
        QTest::newRow("no answer") << QByteArray(R"({"tp":0,"title":"吸烟"})") << "吸烟: " << 1;
    }
    void answerLines()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, line);
        QFETCH(int, maxLines);
        AweShowWidget view(question(json));
        QVERIFY(view.text());
        QCOMPARE(view.text()->text(), line);
        QCOMPARE(view.text()->maxLines(), maxLines);
        QCOMPARE(view.text()->textSize(), 15);
        QCOMPARE(view.text()->weight(), 500);
        QVERIFY(!view.pictures());
    }

    void longTextStopsAtFiveLines()
    {
        AweModel awe = question(R"({"tp":2,"title":"病史"})");
        awe.data = OrderedJson(std::string(2000, 'x'));
        AweShowWidget view(awe);
        QCOMPARE(view.text()->visibleLines(300).size(), 5);
        QVERIFY(view.text()->visibleLines(300).last().endsWith(QStringLiteral("…")));
    }

    void pictureAnswers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("pictures");
        QTest::newRow("two pictures") << QByteArray(
                                             R"({"tp":3,"title":"舌苔","data":[{"file":"a.jpg"},{"file":"b.jpg"}]})")
                                      << 2;
        QTest::newRow("empty text: title only") << QByteArray(R"({"tp":3,"title":"舌苔","data":""})") << 0;
        QTest::newRow("no answer: title only") << QByteArray(R"({"tp":3,"title":"舌苔"})") << 0;
        QTest::newRow("empty list") << QByteArray(R"({"tp":3,"title":"舌苔","data":[]})") << 0;
        QTest::newRow("entries that are not pictures left out")
            << QByteArray(R"({"tp":3,"title":"舌苔","data":[{"file":"a.jpg"},7,{"x":1}]})") << 1;
        QTest::newRow("answer of another shape") << QByteArray(R"({"tp":3,"title":"舌苔","data":12})") << 0;
    }
    void pictureAnswers()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, pictures);
        AweShowWidget view(question(json));
        QCOMPARE(view.text()->text(), QStringLiteral("舌苔"));
        QCOMPARE(view.pictures() ? view.pictures()->count() : 0, pictures);
        if (view.pictures()) {
            QCOMPARE(view.pictures()->height(), LogosWidget::kHeight);
            QVERIFY(view.pictures()->cell(0)->parentWidget());
        }
    }

    void unknownKindShowsNothing()
    {
        AweShowWidget show(question(R"({"tp":7,"title":"x","data":"y"})"));
        QVERIFY(!show.text());
        QCOMPARE(show.sizeHint().height() <= 0 || show.findChildren<QWidget *>().isEmpty(), true);
        AweViewWidget preview(nullptr);
        QVERIFY(preview.findChildren<QWidget *>().isEmpty());
        const AweModel unknown = question(R"({"tp":7,"title":"x"})");
        AweViewWidget unknownPreview(&unknown);
        QVERIFY(unknownPreview.findChildren<QWidget *>().isEmpty());
    }

    void choicePreview()
    {
        const AweModel bare = question(R"({"tp":0,"title":"是否吸烟"})");
        AweViewWidget noOptions(&bare);
        QCOMPARE(noOptions.titleText()->text(), QStringLiteral("是否吸烟"));
        QVERIFY(noOptions.radios().isEmpty());

        const AweModel two = question(
            R"({"tp":0,"title":"是否吸烟","opts":[{"op":"0","title":"是"},{"op":"1","ex":"2","title":"否"}]})");
        AweViewWidget preview(&two);
        QCOMPARE(preview.radios().size(), 2);
        QVERIFY(preview.radios().at(0)->isSelected());
        QVERIFY(!preview.radios().at(1)->isSelected());
        QCOMPARE(preview.radios().at(1)->label()->text(), QStringLiteral("否"));
        preview.show();
        QTest::mouseClick(preview.radios().at(1), Qt::LeftButton);
        QVERIFY(preview.radios().at(0)->isSelected());
        QVERIFY(!preview.radios().at(1)->isSelected());
    }

    void indicatorPreview_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("range");
        QTest::newRow("with range") << QByteArray(R"({"tp":1,"title":"血糖","unit":"mmol/L","range":"2-5"})")
                                    << "mmol/L"
                                    << "[2-5]";
        QTest::newRow("list range") << QByteArray(R"({"tp":1,"title":"等级","range":"1/2/3"})") << ""
                                    << "[1/2/3]";
        QTest::newRow("empty range") << QByteArray(R"({"tp":1,"title":"血糖","unit":"mmol/L","range":""})") << "mmol/L"
                                     << QString();
        QTest::newRow("no range") << QByteArray(R"({"tp":1,"title":"血糖","unit":"mmol/L"})") << "mmol/L" << QString();
    }
    void indicatorPreview()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, unit);
        QFETCH(QString, range);
        const AweModel awe = question(json);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *preview = new AweViewWidget(&awe);
        column->addWidget(preview);
        window.resize(400, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(preview->unitText()->text(), unit);
        QCOMPARE(preview->rangeText() ? preview->rangeText()->text() : QString(), range);
        QCOMPARE(preview->inputBox()->size(), QSize(60, 32));
        // Title and unit take at most a quarter of the window each, the range half.
        QCOMPARE(preview->titleText()->maximumWidth(), 100);
        QCOMPARE(preview->unitText()->maximumWidth(), 100);
        if (preview->rangeText())
            QCOMPARE(preview->rangeText()->maximumWidth(), 200);
        saveShot(&window, "awe-view-indicator-" + QString(QTest::currentDataTag()).replace(' ', '-'));
    }

    void textAndPicturePreviewsFollowTheWindow()
    {
        const AweModel text = question(R"({"tp":2,"title":"请描述您的症状"})");
        const AweModel picture = question(R"({"tp":3,"title":"上传舌苔照片"})");
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *textPreview = new AweViewWidget(&text);
        auto *picturePreview = new AweViewWidget(&picture);
        column->addWidget(textPreview);
        column->addWidget(picturePreview);
        column->addStretch();
        window.resize(600, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(textPreview->inputBox()->size(), QSize(520, 100));
        QCOMPARE(textPreview->titleText()->maximumWidth(), 520);
        QVERIFY(picturePreview->picture());
        QCOMPARE(picturePreview->picture()->height(), 220);
        auto *holder = qobject_cast<ImageWidget *>(picturePreview->picture());
        QVERIFY(holder);
        QCOMPARE(holder->source(), QStringLiteral("assets/images/holder.png"));
        QTRY_COMPARE(holder->state(), ImageWidget::State::shown);
        QVERIFY(!picturePreview->inputBox());
        saveShot(&window, "awe-view-text-picture");
        // A narrower window narrows the box, and the box does not hold the window wide.
        window.resize(450, 480);
        QTRY_COMPARE(textPreview->inputBox()->width(), 370);
        QCOMPARE(window.width(), 450);
    }

    void barLines_data()
    {
        QTest::addColumn<int>("kind"); // -1: none
        QTest::addColumn<QString>("icon");
        QTest::newRow("choice") << 0 << "adjust";
        QTest::newRow("indicator") << 1 << "calculate";
        QTest::newRow("text") << 2 << "note";
        QTest::newRow("picture") << 3 << "image";
        QTest::newRow("main line") << 10 << "pages";
        QTest::newRow("branch") << 11 << "flip_to_back";
        QTest::newRow("no kind") << -1 << "flip_to_back";
    }
    void barLines()
    {
        QFETCH(int, kind);
        QFETCH(QString, icon);
        const std::optional<qint64> k = kind < 0 ? std::nullopt : std::optional<qint64>(kind);
        QCOMPARE(AweBarWidget::kindIcon(k), icon);
        AweBarWidget::Options options;
        options.kind = k;
        options.label = QStringLiteral("问题");
        AweBarWidget bar(options);
        const auto icons = bar.barButton()->findChildren<IconWidget *>();
        QCOMPARE(icons.size(), 1);
        QCOMPARE(icons.first()->source(), icon);
    }

    void barActions()
    {
        QStringList heard;
        AweBarWidget::Options options;
        options.kind = kAweIndicator;
        options.selected = true;
        options.label = QStringLiteral("指标题: 血糖");
        options.color = QColor(Qt::darkGreen);
        options.showArrows = true;
        options.onTap = [&heard] { heard << "tap"; };
        options.onUp = [&heard] { heard << "up"; };
        options.onDown = [&heard] { heard << "down"; };
        options.onDelete = [&heard] { heard << "delete"; };
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *selected = new AweBarWidget(options);
        column->addWidget(selected);
        options.selected = false;
        options.showArrows = false;
        options.label = QStringLiteral("文本题: 病史");
        options.kind = kAweText;
        auto *plain = new AweBarWidget(options);
        column->addWidget(plain);
        window.resize(420, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(selected->barButton()->height(), 36);
        QCOMPARE(selected->barButton()->background().resolve(), AweBarWidget::selectedColor());
        QCOMPARE(plain->barButton()->background().resolve().alpha(), 0);
        QCOMPARE(selected->findChild<TextWidget *>("awe_bar_label")->effectiveColor(), QColor(Qt::darkGreen));
        for (const char *name : {"awe_bar", "awe_bar_up", "awe_bar_down", "awe_bar_delete"})
            QTest::mouseClick(selected->findChild<QAbstractButton *>(name), Qt::LeftButton);
        QCOMPARE(heard, (QStringList{"tap", "up", "down", "delete"}));
        QVERIFY(!plain->findChild<QAbstractButton *>("awe_bar_up"));
        QVERIFY(!plain->findChild<QAbstractButton *>("awe_bar_down"));
        QVERIFY(plain->findChild<QAbstractButton *>("awe_bar_delete"));
        QCOMPARE(selected->findChild<QAbstractButton *>("awe_bar_up")->width(), 36);
        saveShot(&window, "awe-bars");
    }

    // Every kind of answer and of preview together, as a questionnaire column shows them.
    void gallery()
    {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->setSpacing(5);
        const QList<QByteArray> answers{
            R"({"tp":0,"title":"是否吸烟","data":"否"})",
            R"({"tp":1,"title":"空腹血糖","data":5.6,"unit":"mmol/L"})",
            R"({"tp":2,"title":"既往病史","data":"高血压五年，规律服药，血压控制良好；对青霉素过敏。"})",
            R"({"tp":3,"title":"舌苔照片","data":[{"file":"a.jpg"},{"file":"b.jpg"}]})",
        };
        for (const QByteArray &json : answers)
            column->addWidget(new AweShowWidget(question(json)));
        static const AweModel choice =
            question(R"({"tp":0,"title":"是否吸烟","opts":[{"op":"0","title":"是"},{"op":"1","title":"否"}]})");
        static const AweModel indicator = question(R"({"tp":1,"title":"空腹血糖","unit":"mmol/L","range":"3.9-6.1"})");
        column->addWidget(new AweViewWidget(&choice));
        column->addWidget(new AweViewWidget(&indicator));
        column->addStretch();
        window.resize(520, 560);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        saveShot(&window, "awe-views");
    }
};

QEL_TEST_MAIN(TestAweViews)
#include "tst_awe_views.moc"
