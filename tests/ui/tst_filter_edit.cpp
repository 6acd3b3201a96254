// The branch filter editor: which conditions it opens with, the switches and the age text, and the
// filter "设定" builds.
#include "components/filter_edit_widget.h"
#include "components/toggle_switch.h"
#include "controls/text_field.h"
#include "controls/title_input_widget.h"
#include "controls/title_widget.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "ui/app_theme.h"

#include <QDir>
#include <QLineEdit>
#include <QtTest>

namespace {

void click(QWidget *parent, const QString &name)
{
    // Fails with the button's name when it is missing or hidden. On failure QVERIFY2 returns from
    // this helper only, and the calling test goes on.
    auto *b = parent->findChild<QAbstractButton *>(name);
    QVERIFY2(b, qPrintable(name));
    QVERIFY2(b->isVisible(), qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

bool shown(QWidget *parent, const QString &name)
{
    // A widget that is absent counts as not shown.
    auto *w = parent->findChild<QWidget *>(name);
    return w && w->isVisible();
}

QString encoded(const FilterModel &filter)
{
    // Compared as text, so key order as toJson writes it is checked too.
    return QString::fromStdString(json_decode::dump(filter.toJson()));
}

// An editor on screen that records what it saves.
struct Fixture {
    // Declared before editor so it is built first and outlives the editor, whose save callback
    // appends here through this.
    QList<FilterModel> saved;
    FilterEditWidget editor;
    explicit Fixture(const FilterModel &filter) : editor(filter, [this](const FilterModel &f) { saved.append(f); })
    {
        editor.resize(440, 240);
        editor.show();
    }
    // Presses 设定 and returns the last saved filter as JSON, or a marker when nothing was saved.
    QString set()
    {
        click(&editor, "filter_set");
        return saved.isEmpty() ? QStringLiteral("<nothing saved>") : encoded(saved.last());
    }
};

} // namespace

class TestFilterEdit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::instance().apply(AppTheme::light()); }

    void opensFromTheFilter_data()
    {
        // Columns: the filter JSON, the condition rows that start active, the shown first and
        // gender values, and the age text. Absent conditions show 不限 and 女.
        QTest::addColumn<QByteArray>("filter");
        QTest::addColumn<QStringList>("activeRows");
        QTest::addColumn<QString>("firstValue");
        QTest::addColumn<QString>("genderValue");
        QTest::addColumn<QString>("age");
        QTest::newRow("empty") << QByteArray("{}") << QStringList() << "不限"
                               << "女"
                               << "";
        QTest::newRow("first time only") << QByteArray(R"({"first":true})") << QStringList{"first"} << "仅限"
                                         << "女"
                                         << "";
        QTest::newRow("male, first not limited")
            << QByteArray(R"({"gender":true,"first":false})") << QStringList{"first", "gender"} << "不限"
            << "男"
            << "";
        QTest::newRow("female with age") << QByteArray(R"({"age":"7-18","gender":false})")
                                         << QStringList{"gender", "age"} << "不限"
                                         << "女"
                                         << "7-18";
    }
    void opensFromTheFilter()
    {
        QFETCH(QByteArray, filter);
        QFETCH(QStringList, activeRows);
        QFETCH(QString, firstValue);
        QFETCH(QString, genderValue);
        QFETCH(QString, age);
        const auto decoded = FilterModel::fromJson(OrderedJson::parse(filter.toStdString()));
        QVERIFY(decoded.ok());
        Fixture f(*decoded);
        // Each condition shows either its row or its add button, never both.
        for (const QString row : {"first", "gender", "age"}) {
            const bool active = activeRows.contains(row);
            QVERIFY2(shown(&f.editor, "filter_" + row + "_row") == active, qPrintable(row));
            QVERIFY2(shown(&f.editor, "filter_" + row + "_add") == !active, qPrintable(row));
        }
        QCOMPARE(f.editor.findChild<TitleWidget *>("filter_first_value")->value(), firstValue);
        QCOMPARE(f.editor.findChild<TitleWidget *>("filter_gender_value")->value(), genderValue);
        QCOMPARE(f.editor.ageText(), age);
        // Setting at once gives the same filter back.
        QCOMPARE(f.set(), QString::fromUtf8(filter));
        // Spaces in the data tag become dashes, so female with age saves as
        // filter-edit-female-with-age.
        saveShot(&f.editor, "filter-edit-" + QString(QTest::currentDataTag()).replace(' ', '-'));
    }

    void switchesAndAge()
    {
        Fixture f(FilterModel{});
        // Gender switched on and left alone: female.
        click(&f.editor, "filter_gender_add");
        QCOMPARE(f.set(), QStringLiteral(R"({"gender":false})"));
        click(&f.editor, "filter_gender_switch");
        QCOMPARE(f.editor.findChild<TitleWidget *>("filter_gender_value")->value(), QStringLiteral("男"));
        QCOMPARE(f.set(), QStringLiteral(R"({"gender":true})"));

        // Age switched on and left empty: the empty text, which is not written.
        click(&f.editor, "filter_age_add");
        QCOMPARE(f.set(), QStringLiteral(R"({"gender":true})"));
        QCOMPARE(f.saved.last().age, std::optional<QString>(QString()));
        // Typed age is trimmed.
        QLineEdit *line = f.editor.findChild<TitleInputWidget *>("filter_age")->field()->lineEdit();
        line->setFocus();
        QTest::keyClicks(line, "  7-18 ");
        // Keys come out as age, gender, first, whatever order the conditions were switched on in.
        QCOMPARE(f.set(), QStringLiteral(R"({"age":"7-18","gender":true})"));

        click(&f.editor, "filter_first_add");
        QCOMPARE(f.editor.findChild<TitleWidget *>("filter_first_value")->value(), QStringLiteral("不限"));
        click(&f.editor, "filter_first_switch");
        QCOMPARE(f.editor.findChild<TitleWidget *>("filter_first_value")->value(), QStringLiteral("仅限"));
        QCOMPARE(f.set(), QStringLiteral(R"({"age":"7-18","gender":true,"first":true})"));
        saveShot(&f.editor, "filter-edit-all");
    }

    void removingOnlyHides()
    {
        FilterModel filter;
        filter.gender = true;
        filter.age = QStringLiteral("-18");
        Fixture f(filter);
        // Deleting hides the rows and clears their set flags but keeps the values, and saves
        // nothing.
        click(&f.editor, "filter_gender_del");
        click(&f.editor, "filter_age_del");
        QVERIFY(!f.editor.setGender());
        QVERIFY(!f.editor.setAge());
        QVERIFY(shown(&f.editor, "filter_gender_add"));
        // Nothing is saved until "设定".
        QVERIFY(f.saved.isEmpty());
        QCOMPARE(f.set(), QStringLiteral("{}"));

        // Switched on again, the conditions come back with their values.
        click(&f.editor, "filter_gender_add");
        click(&f.editor, "filter_age_add");
        QVERIFY(f.editor.isMale());
        QCOMPARE(f.editor.findChild<TitleWidget *>("filter_gender_value")->value(), QStringLiteral("男"));
        QCOMPARE(f.editor.ageText(), QStringLiteral("-18"));
        QCOMPARE(f.set(), QStringLiteral(R"({"age":"-18","gender":true})"));
    }

    void keyboardFlipsSwitch()
    {
        FilterModel filter;
        filter.first = false;
        Fixture f(filter);
        auto *toggle = f.editor.findChild<ToggleSwitch *>("filter_first_switch");
        toggle->setFocus();
        // Space and Return each flip the focused switch.
        QTest::keyClick(toggle, Qt::Key_Space);
        QVERIFY(f.editor.isFirst());
        QTest::keyClick(toggle, Qt::Key_Return);
        QVERIFY(!f.editor.isFirst());
    }
};

QEL_TEST_MAIN(TestFilterEdit)
#include "tst_filter_edit.moc"
