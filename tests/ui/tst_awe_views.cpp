// The question views: the list line with its buttons, the compact answer of each kind, and the
// preview of each kind as the filling user will see it.
#include "components/awe_bar_widget.h"
#include "components/awe_show_list.h"
#include "components/awe_view_widget.h"
#include "controls/check_widget.h"
#include "controls/icon_widget.h"
#include "controls/image_widget.h"
#include "controls/text_widget.h"
#include "services/app_settings.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "ui/app_theme.h"
#include "utils/text_quote.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QScrollArea>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Builds a record from fixture JSON. qFatal stops the whole run on a fixture that does not decode,
// rather than testing with a partial record.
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
        // pictureAnswers checks that every picture URL starts with this public URL followed by
        // "/qelcard/".
        AppSettings settings;
        settings.publicUrl = QStringLiteral("https://media.invalid");
        AppSettings::setCurrent(settings);
    }

    // Each row gives a record, the single line it shows, and how many lines its kind may take once
    // the answer is long. The line is the title, ": ", the answer, then for an indicator a space
    // and the unit. A missing unit therefore leaves a trailing space, while a choice with no
    // answer ends at ": ".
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
        AweModel awe = question(json);
        AweShowList list;
        list.resize(300, 400);
        // setAwes replaces all rows; one record gives one row.
        list.answers()->setAwes({awe});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.answers()->rowCount(), 1);
        QCOMPARE(list.answers()->index(0).data().toString(), line);
        // lines(0) is the row as laid out; a short answer fits on one line.
        QCOMPARE(list.lines(0), QStringList{line});
        QVERIFY(list.answers()->index(0).data(AweShowModel::PicturesRole).toStringList().isEmpty());
        // A long answer keeps to the kind's lines, the last one ending in "…".
        awe.data = OrderedJson(QString("血糖偏高").repeated(80).toStdString());
        list.answers()->setAwes({awe});
        const QStringList lines = list.lines(0);
        QCOMPARE(lines.size(), maxLines);
        QVERIFY(lines.last().endsWith(QStringLiteral("…")));
        // Every laid-out line, measured in the list's own font, must fit within the viewport
        // width.
        const QFontMetrics fm(AppTextStyles::font(AweShowList::kTextSize, AweShowList::kTextWeight));
        for (const QString &shown : lines)
            QVERIFY(fm.horizontalAdvance(shown) <= list.viewport()->width());
    }

    // An answer of any length is quoted, not laid out whole; its row says that it was cut.
    void hugeAnswerIsQuoted()
    {
        AweModel awe = question(R"({"tp":2,"title":"病史"})");
        // A million characters. The display role must equal TextQuote::quote of the full line
        // text, not the text itself.
        awe.data = OrderedJson(std::string(1000000, 'x'));
        AweShowModel model;
        model.setAwes({awe});
        QCOMPARE(model.index(0).data().toString(), TextQuote::quote(AweShowModel::lineText(awe)));
        // TextCutRole tells the view that this row's text was cut.
        QVERIFY(model.index(0).data(AweShowModel::TextCutRole).toBool());
        awe.data = OrderedJson("无");
        // Replacing the answer with a short one clears the flag, so the flag is worked out again
        // on each setAwes.
        model.setAwes({awe});
        QVERIFY(!model.index(0).data(AweShowModel::TextCutRole).toBool());
    }

    // Each row gives a picture answer and how many picture URLs it yields. Entries such as 7 or
    // {"x":1} are left out, and an answer that is not a list, such as "" or 12, yields none.
    void pictureAnswers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("pictures");
        QTest::newRow("two pictures") << QByteArray(
                                             R"({"tp":3,"title":"舌苔","data":[{"file":"a.jpg"},{"file":"b.jpg"}]})")
                                      << 2;
        // At three to a row, seven pictures fill rows 0 and 1 and put the seventh alone in row 2.
        QTest::newRow("seven pictures: three rows")
            << QByteArray(R"({"tp":3,"title":"舌苔","data":[{"file":"1.jpg"},{"file":"2.jpg"},{"file":"3.jpg"},)"
                          R"({"file":"4.jpg"},{"file":"5.jpg"},{"file":"6.jpg"},{"file":"7.jpg"}]})")
            << 7;
        QTest::newRow("empty text: title only") << QByteArray(R"({"tp":3,"title":"舌苔","data":""})") << 0;
        QTest::newRow("no answer: title only") << QByteArray(R"({"tp":3,"title":"舌苔"})") << 0;
        QTest::newRow("empty list") << QByteArray(R"({"tp":3,"title":"舌苔","data":[]})") << 0;
        QTest::newRow("entries that are not pictures left out")
            << QByteArray(R"({"tp":3,"title":"舌苔","data":[{"file":"a.jpg"},7,{"x":1}]})") << 1;
        QTest::newRow("answer of another shape") << QByteArray(R"({"tp":3,"title":"舌苔","data":12})") << 0;
    }
    // Pictures three to a row, 120 high, every row of them inside the answer's row: shown whole,
    // not cut to a box that scrolls.
    void pictureAnswers()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, pictures);
        AweShowList list;
        list.resize(380, 600);
        list.answers()->setAwes({question(json)});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Waits until the row has been laid out and has a real rect.
        QTRY_VERIFY(list.visualRect(list.answers()->index(0)).isValid());
        // A picture answer's text line is its title alone.
        QCOMPARE(list.lines(0), QStringList{"舌苔"});
        const QStringList urls = list.answers()->index(0).data(AweShowModel::PicturesRole).toStringList();
        QCOMPARE(urls.size(), pictures);
        const QRect row = list.visualRect(list.answers()->index(0));
        // The width each cell must match: the viewport width minus two spacings, split into
        // kColumns equal parts.
        const int cellWidth = (list.viewport()->width() - 2 * AweShowList::kSpacing) / AweShowList::kColumns;
        for (int i = 0; i < pictures; ++i) {
            const QRect cell = list.pictureRect(0, i);
            QCOMPARE(cell.height(), AweShowList::kPictureHeight);
            QCOMPARE(cell.width(), cellWidth);
            QVERIFY2(row.contains(cell), qPrintable(QString::number(i)));
            // Each picture is level with the picture at the top of its column, moved down one
            // picture height plus one spacing per row. For i = 4, that is row 1, one step below
            // picture 1.
            QCOMPARE(cell.top(), list.pictureRect(0, i % AweShowList::kColumns).top() +
                                     (i / AweShowList::kColumns) * (AweShowList::kPictureHeight + AweShowList::kSpacing));
            QVERIFY(urls.at(i).startsWith(QStringLiteral("https://media.invalid/qelcard/")));
        }
        // The index one past the last picture gives a null rect.
        QVERIFY(list.pictureRect(0, pictures).isNull());
        if (pictures > 0) {
            // A click on a picture asks for the gallery with that picture alone.
            QSignalSpy asked(&list, &AweShowList::galleryRequested);
            // Clicks the centre of the last picture in viewport coordinates, where the list
            // receives the click.
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.pictureRect(0, pictures - 1).center());
            QCOMPARE(asked.size(), 1);
            // The request carries a list holding only the clicked picture's URL, with start index
            // 0.
            QCOMPARE(asked.first().at(0).toStringList(), QStringList{urls.last()});
            QCOMPARE(asked.first().at(1).toInt(), 0);
            // Closes any gallery the click opened, so it does not remain as a top-level window
            // during later tests.
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->inherits("GalleryWidget"))
                    top->close();
        }
    }

    // A record of unknown kind 7 yields no row. An indicator with neither answer nor unit shows
    // "y:" followed by two spaces: one after the colon and one before the empty unit.
    void unknownKindShowsNothing()
    {
        AweShowModel model;
        model.setAwes({question(R"({"tp":7,"title":"x","data":"y"})"), question(R"({"tp":1,"title":"y"})")});
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0).data().toString(), QStringLiteral("y:  "));
        // A preview of no record, like a preview of an unknown kind, builds no child widgets.
        AweViewWidget preview(nullptr);
        QVERIFY(preview.findChildren<QWidget *>().isEmpty());
        const AweModel unknown = question(R"({"tp":7,"title":"x"})");
        AweViewWidget unknownPreview(&unknown);
        QVERIFY(unknownPreview.findChildren<QWidget *>().isEmpty());
    }

    // Thousands of answers are rows of one model: every one counted, the last reached by scrolling.
    void manyAnswers()
    {
        // 3000 records. Every third one (i % 3 == 2) is a text question and the others are
        // choices. The answer is left out where i % 7 == 6.
        QList<AweModel> awes;
        for (int i = 0; i < 3000; ++i) {
            AweModel awe = question(i % 3 == 2 ? R"({"tp":2,"title":"病史"})" : R"({"tp":0,"title":"吸烟"})");
            if (i % 7 != 6)
                awe.data = OrderedJson(QStringLiteral("答%1").arg(i).toStdString());
            awes << awe;
        }
        AweShowList list;
        // Built before setAwes, so the tester checks every signal and count that the model reset
        // below produces.
        QAbstractItemModelTester tester(list.answers(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.resize(480, 600);
        // true drops unanswered records; the false call at the end keeps them.
        list.answers()->setAwes(awes, true);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // 3000 / 7 is 428 in integer division, which is the count of i below 3000 with i % 7 == 6.
        // That leaves 2572 rows.
        const int answered = 3000 - 3000 / 7;
        QCOMPARE(list.answers()->rowCount(), answered);
        const QModelIndex last = list.answers()->index(answered - 1);
        // i = 2999 has 2999 % 3 == 2, a text question, and 2999 % 7 == 3, so it is answered and is
        // the last row.
        QCOMPARE(last.data().toString(), QStringLiteral("病史: 答2999"));
        // The long timeout allows the layout to reach the last of thousands of rows.
        QTRY_VERIFY_WITH_TIMEOUT(list.visualRect(last).isValid(), 20000);
        list.scrollTo(last);
        QTRY_VERIFY(list.viewport()->rect().contains(list.visualRect(last)));
        // indexAt at the row's centre maps back to the same index, so hit-testing agrees with the
        // layout.
        QCOMPARE(list.indexAt(list.visualRect(last).center()), last);
        // The unanswered ones are back when every question is asked for.
        list.answers()->setAwes(awes, false);
        QCOMPARE(list.answers()->rowCount(), 3000);
    }

    // A choice preview lists its options read-only: the first shows as selected, and a click on
    // another changes nothing.
    void choicePreview()
    {
        const AweModel bare = question(R"({"tp":0,"title":"是否吸烟"})");
        AweViewWidget noOptions(&bare);
        QCOMPARE(noOptions.titleText()->text(), QStringLiteral("是否吸烟"));
        // Without opts the option list has no rows and stays hidden.
        QCOMPARE(noOptions.options()->model()->rowCount(), 0);
        QVERIFY(noOptions.options()->isHidden());

        const AweModel two = question(
            R"({"tp":0,"title":"是否吸烟","opts":[{"op":"0","title":"是"},{"op":"1","ex":"2","title":"否"}]})");
        AweViewWidget preview(&two);
        QAbstractItemModel *opts = preview.options()->model();
        QCOMPARE(opts->rowCount(), 2);
        QVERIFY(opts->index(0, 0).data(AweOptionsModel::SelectedRole).toBool());
        QVERIFY(!opts->index(1, 0).data(AweOptionsModel::SelectedRole).toBool());
        QCOMPARE(opts->index(1, 0).data().toString(), QStringLiteral("否"));
        // ValueRole gives the option's code, while the display role gives its title.
        QCOMPARE(opts->index(1, 0).data(AweOptionsModel::ValueRole).toString(), QStringLiteral("1"));
        // Two rows make the list exactly two option heights tall, with no extra space.
        QCOMPARE(preview.options()->height(), 2 * AweViewWidget::kOptionHeight);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QTest::mouseClick(preview.options()->viewport(), Qt::LeftButton, {},
                          preview.options()->visualRect(opts->index(1, 0)).center());
        QVERIFY(opts->index(0, 0).data(AweOptionsModel::SelectedRole).toBool());
        QVERIFY(!opts->index(1, 0).data(AweOptionsModel::SelectedRole).toBool());
    }

    // A question of thousands of options: all in the list, a few in view, the last one reachable.
    void manyOptions()
    {
        QList<AweOptx> opts;
        for (int i = 0; i < 5000; ++i)
            opts << AweOptx{QString::number(i), std::nullopt, QStringLiteral("选项%1").arg(i)};
        AweModel awe = question(R"({"tp":0,"title":"常用药"})");
        awe.opts = opts;
        AweViewWidget preview(&awe);
        // Checks the option model's row counts and indexes for consistency while the view lays out
        // 5000 rows.
        QAbstractItemModelTester tester(preview.options()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        preview.resize(400, 400);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QCOMPARE(preview.options()->model()->rowCount(), 5000);
        // The height stops at kOptionRows rows; the rest are reached by scrolling.
        QCOMPARE(preview.options()->height(), AweViewWidget::kOptionRows * AweViewWidget::kOptionHeight);
        const QModelIndex last = preview.options()->model()->index(4999, 0);
        QCOMPARE(last.data().toString(), QStringLiteral("选项4999"));
        preview.options()->scrollTo(last);
        QTRY_VERIFY(preview.options()->viewport()->rect().contains(preview.options()->visualRect(last)));
    }

    // Each row gives an indicator, the unit text, and the range text its preview shows. A range is
    // shown in brackets, so "2-5" becomes "[2-5]". An empty or missing range shows nothing, and a
    // missing unit shows as empty text.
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
        // rangeText may be null when there is no range, so an absent label counts as empty text.
        QCOMPARE(preview->rangeText() ? preview->rangeText()->text() : QString(), range);
        // The answer box keeps a fixed 60 by 32 whatever the window width.
        QCOMPARE(preview->inputBox()->size(), QSize(60, 32));
        // Title and unit take at most a quarter of the window each, the range half.
        QCOMPARE(preview->titleText()->maximumWidth(), 100);
        QCOMPARE(preview->unitText()->maximumWidth(), 100);
        // The range limit is checked only when a range label exists: 200 is half the 400-wide
        // window, and 100 is a quarter.
        if (preview->rangeText())
            QCOMPARE(preview->rangeText()->maximumWidth(), 200);
        // Spaces in the data tag become dashes in the screenshot name.
        saveShot(&window, "awe-view-indicator-" + QString(QTest::currentDataTag()).replace(' ', '-'));
    }

    // Text and picture previews scale with the window width. The picture preview shows a
    // placeholder image and has no answer box.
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
        // In the 600-wide window the text box is 520 wide, 80 less than the window, and the title
        // is limited to the same width.
        QCOMPARE(textPreview->inputBox()->size(), QSize(520, 100));
        QCOMPARE(textPreview->titleText()->maximumWidth(), 520);
        QVERIFY(picturePreview->picture());
        // The picture area is 220 high, and its placeholder image must reach the shown state,
        // which QTRY waits for.
        QCOMPARE(picturePreview->picture()->height(), 220);
        auto *holder = qobject_cast<ImageWidget *>(picturePreview->picture());
        QVERIFY(holder);
        QCOMPARE(holder->source(), QStringLiteral("assets/images/holder.png"));
        QTRY_COMPARE(holder->state(), ImageWidget::State::shown);
        QVERIFY(!picturePreview->inputBox());
        saveShot(&window, "awe-view-text-picture");
        // A narrower window narrows the box, and the box does not hold the window wide.
        window.resize(450, 480);
        // At 450 wide the box is again 80 narrower than the window: 370.
        QTRY_COMPARE(textPreview->inputBox()->width(), 370);
        // The window keeps its 450 width, so the box's size does not push the window wider.
        QCOMPARE(window.width(), 450);
    }

    // Each row gives a kind, or -1 for none, and the icon its bar shows. No kind gets the same
    // icon as kind 11.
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
        // -1 becomes an empty optional, which is how a bar without a kind is given.
        const std::optional<qint64> k = kind < 0 ? std::nullopt : std::optional<qint64>(kind);
        QCOMPARE(AweBarWidget::kindIcon(k), icon);
        AweBarWidget::Options options;
        options.kind = k;
        options.label = QStringLiteral("问题");
        AweBarWidget bar(options);
        // The bar's button holds exactly one icon, the one kindIcon reports for that kind.
        const auto icons = bar.barButton()->findChildren<IconWidget *>();
        QCOMPARE(icons.size(), 1);
        QCOMPARE(icons.first()->source(), icon);
    }

    // Checks a selected bar with arrows and a plain bar without, built one after the other from
    // the same options value.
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
        // Changing options after the first bar is built does not change that bar: its arrows are
        // still found and clicked below.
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
        // The selected bar is filled with selectedColor; the plain bar's background is fully
        // transparent.
        QCOMPARE(selected->barButton()->background().resolve(), AweBarWidget::selectedColor());
        QCOMPARE(plain->barButton()->background().resolve().alpha(), 0);
        // The label uses the colour given in options.
        QCOMPARE(selected->findChild<TextWidget *>("awe_bar_label")->effectiveColor(), QColor(Qt::darkGreen));
        // Clicking the bar, both arrows and delete, in that order, must call the four callbacks in
        // the same order.
        for (const char *name : {"awe_bar", "awe_bar_up", "awe_bar_down", "awe_bar_delete"})
            QTest::mouseClick(selected->findChild<QAbstractButton *>(name), Qt::LeftButton);
        QCOMPARE(heard, (QStringList{"tap", "up", "down", "delete"}));
        // The plain bar has no arrows but keeps its delete button.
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
        auto *shown = new AweShowList;
        QList<AweModel> awes;
        for (const QByteArray &json : answers)
            awes << question(json);
        shown->answers()->setAwes(awes);
        // A fixed height gives the answer list a set 300 of the 560-high window, above the
        // previews.
        shown->setFixedHeight(300);
        column->addWidget(shown);
        // Being static, these records outlive window and the previews that take their addresses;
        // plain locals declared after window would be destroyed before it.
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
