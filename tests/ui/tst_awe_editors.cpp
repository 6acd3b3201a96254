// The question editor and its option list: option codes, branches, typing rules, and what "保存"
// writes into the record.
#include "components/awe_edit_opts_widget.h"
#include "components/awe_edit_widget.h"
#include "controls/check_widget.h"
#include "controls/text_field.h"
#include "controls/text_widget.h"
#include "controls/title_input_widget.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "ui/app_theme.h"

#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Looks up a descendant of parent by type and object name. findChild searches recursively and
// yields nullptr when nothing matches, and several tests rely on that to prove a row or label is
// absent.
template <class W>
W *child(QWidget *parent, const QString &name)
{
    return parent->findChild<W *>(name);
}

QAbstractButton *button(QWidget *parent, const QString &name)
{
    return parent->findChild<QAbstractButton *>(name);
}

// A missing or hidden button fails the current test with the button's name as the message, and no
// click is sent, so a click never lands on a button a user could not reach. QVERIFY2 returns from
// this helper only.
void click(QWidget *parent, const QString &name)
{
    QAbstractButton *b = button(parent, name);
    QVERIFY2(b, qPrintable(name));
    QVERIFY2(b->isVisible(), qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Types into a titled input the way a user does: Latin characters as key presses, Chinese ones as
// what an input method hands over.
void type(TitleInputWidget *input, const QString &text)
{
    // Typing goes to the QLineEdit inside the titled input, so whatever filtering and length limit
    // the field applies sees every character as it would from a user.
    QLineEdit *line = input->field()->lineEdit();
    line->setFocus();
    for (const QChar c : text) {
        // ASCII characters fit toLatin1 and go through QTest::keyClick. Every other character,
        // such as a Chinese one, is committed alone by a QInputMethodEvent, so each one meets the
        // field's rules separately.
        if (c.unicode() < 0x80) {
            QTest::keyClick(line, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QCoreApplication::sendEvent(line, &commit);
        }
    }
}

// Widgets scheduled with deleteLater stay findable as children until this runs, so checks for
// removed or replaced rows come after it.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Adds an option through the editor as a user does.
void addOption(AweEditOptsWidget *editor, const QString &title, const QString &branch)
{
    // Enters the adding state only when it is not already open: while adding, opt_add is hidden,
    // and click would fail on it.
    if (!editor->adding())
        click(editor, "opt_add");
    type(editor->optionInput(), title);
    type(editor->branchInput(), branch);
    // Confirming commits the option, then empties and hides both inputs, as optionCodesCountUp
    // checks.
    click(editor, "opt_confirm");
    flushDeletes();
}

// Serializes the record to its JSON text for exact comparison. The expected strings show key order
// id, tp, title, then the rest. Unset keys, an empty branch, an empty option title, and an empty
// unit or range are left out, while id and the question title are written even when empty.
QString encoded(const AweModel &awe)
{
    return QString::fromStdString(json_decode::dump(awe.toJson()));
}

} // namespace

class TestAweEditors : public QObject {
    Q_OBJECT
private slots:
    // Applies the light theme once before any widget exists, so every widget and screenshot in
    // these tests is built under the same theme.
    void initTestCase() { AppTheme::instance().apply(AppTheme::light()); }

    void optionCodesCountUp()
    {
        AweModel awe; // a new choice question: no option list yet
        AweEditOptsWidget editor(&awe);
        editor.show();
        // opts stays absent until the first option is confirmed; the JSON below then holds the
        // list.
        QVERIFY(!awe.opts.has_value());
        addOption(&editor, "是", "2");
        addOption(&editor, "否", "");
        addOption(&editor, "不清楚", "");
        QVERIFY(awe.opts.has_value());
        QCOMPARE(awe.opts->size(), 3);
        // Codes are given in order from "0". The branch "2" is stored as ex of the first option,
        // and the two empty branches leave ex out of the JSON.
        QCOMPARE(awe.opts->at(0).op, std::optional<QString>("0"));
        QCOMPARE(awe.opts->at(1).op, std::optional<QString>("1"));
        QCOMPARE(awe.opts->at(2).op, std::optional<QString>("2"));
        QCOMPARE(encoded(awe), QStringLiteral(R"({"id":"","tp":0,"title":"","opts":[{"op":"0","ex":"2","title":"是"},)"
                                              R"({"op":"1","title":"否"},{"op":"2","title":"不清楚"}]})"));
        // The inputs are emptied after each option, and the editor leaves the adding state.
        QVERIFY(!editor.adding());
        QCOMPARE(editor.optionInput()->text(), QString());
        QCOMPARE(editor.branchInput()->text(), QString());
        QVERIFY(!editor.optionInput()->isVisible());
        saveShot(&editor, "awe-edit-opts");

        // A branch shows after its option's label; an option without one shows nothing there.
        auto *branch = child<TextWidget>(&editor, "opt_ex_0");
        QVERIFY(branch);
        // The stored ex "2" shows as "#2分支" after the option's label.
        QCOMPARE(branch->text(), QStringLiteral("#2分支"));
        // Row 1 has no ex, so no branch label is created for it at all, not merely left empty.
        QVERIFY(!child<TextWidget>(&editor, "opt_ex_1"));

        // The first option shows as chosen; choosing another changes nothing.
        auto *first = child<RadioWidget>(&editor, "opt_radio_0");
        auto *second = child<RadioWidget>(&editor, "opt_radio_1");
        QVERIFY(first->isSelected());
        QVERIFY(!second->isSelected());
        QCOMPARE(second->label()->text(), QStringLiteral("否"));
        QTest::mouseClick(second, Qt::LeftButton);
        QVERIFY(first->isSelected());
        QVERIFY(!second->isSelected());
    }

    // Deleting the first of three options renumbers the rows but not the codes, and emits one
    // change.
    void removalKeepsCodesUnique()
    {
        AweModel awe;
        // The initializer order is op, ex, title, matching the JSON order above: codes "0" to "2",
        // titled A to C, with no branch.
        awe.opts = QList<AweOptx>{{"0", {}, "A"}, {"1", {}, "B"}, {"2", {}, "C"}};
        AweEditOptsWidget editor(&awe);
        editor.show();
        // Counts optionsChanged to show that a delete and an add each emit it exactly once.
        QSignalSpy changed(&editor, &AweEditOptsWidget::optionsChanged);
        click(&editor, "opt_del_0");
        flushDeletes();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(awe.opts->size(), 2);
        QCOMPARE(awe.opts->at(0).title, std::optional<QString>("B"));
        // Rows are named by position, so after the delete only opt_row_0 and opt_row_1 remain.
        QVERIFY(!child<QWidget>(&editor, "opt_row_2"));
        // Two options are left, but "2" is taken: the new one gets the next free code.
        addOption(&editor, "D", "");
        QCOMPARE(awe.opts->at(2).op, std::optional<QString>("3"));
        QCOMPARE(changed.count(), 2);
    }

    // Each row gives the codes already present and the code nextOptionCode must return. Numeric
    // codes give one more than the highest, so {"1","2"} and {"0","2"} both give "3". Codes that
    // are not numbers give the option count, so {"a","b"} gives "2".
    void nextCodes_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("next");
        QTest::newRow("none") << QStringList() << "0";
        QTest::newRow("in order") << QStringList{"0", "1"} << "2";
        QTest::newRow("first removed") << QStringList{"1", "2"} << "3";
        QTest::newRow("middle removed") << QStringList{"0", "2"} << "3";
        QTest::newRow("codes of another scheme") << QStringList{"a", "b"} << "2";
    }
    void nextCodes()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, next);
        AweModel awe;
        // Set to an empty list so every row starts from an option list that is present, even for
        // the "none" row.
        awe.opts = QList<AweOptx>();
        for (const QString &code : codes)
            awe.opts->append(AweOptx{code, {}, {}});
        QCOMPARE(AweEditOptsWidget::nextOptionCode(awe), next);
        // A record with no option list at all also starts at "0".
        QCOMPARE(AweEditOptsWidget::nextOptionCode(AweModel()), QStringLiteral("0"));
    }

    // Each row names the input by object name, the text typed into it, and what the field keeps.
    void typingRules_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("branch: letters refused") << "opt_branch"
                                                 << "abc"
                                                 << "";
        QTest::newRow("branch: digits and a point") << "opt_branch"
                                                    << "2.5"
                                                    << "2.5";
        // '#' and the two Chinese characters are each refused, leaving only the digit "2".
        QTest::newRow("branch: mixed") << "opt_branch"
                                       << "#2分支"
                                       << "2";
        QTest::newRow("branch: long numbers have no limit") << "opt_branch"
                                                            << "1234567890123456"
                                                            << "1234567890123456";
        // Ten Chinese characters and four letters make fourteen characters, and only the first
        // twelve are kept. The limit therefore counts characters: the twelve kept ones are far
        // more than twelve bytes in UTF-8.
        QTest::newRow("option: twelve characters") << "opt_text"
                                                   << "一二三四五六七八九十abcd"
                                                   << "一二三四五六七八九十ab";
    }
    void typingRules()
    {
        QFETCH(QString, input);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        AweModel awe;
        AweEditOptsWidget editor(&awe);
        editor.show();
        // Both inputs are shown only in the adding state, so that state is entered before the
        // field is looked up.
        click(&editor, "opt_add");
        auto *field = child<TitleInputWidget>(&editor, input);
        QVERIFY(field && field->isVisible());
        type(field, typed);
        QCOMPARE(field->text(), kept);
    }

    // Cancel leaves the adding state without writing an option and without clearing what was
    // typed.
    void cancelKeepsTypedTexts()
    {
        AweModel awe;
        AweEditOptsWidget editor(&awe);
        editor.show();
        QCOMPARE(button(&editor, "opt_add")->text(), QStringLiteral("添加选项"));
        QVERIFY(!button(&editor, "opt_cancel")->isVisible());
        QVERIFY(!button(&editor, "opt_confirm")->isVisible());
        click(&editor, "opt_add");
        QVERIFY(!button(&editor, "opt_add")->isVisible());
        QCOMPARE(button(&editor, "opt_cancel")->text(), QStringLiteral("取消添加"));
        QVERIFY(button(&editor, "opt_confirm")->isVisible());
        type(editor.optionInput(), "偶尔");
        type(editor.branchInput(), "3");
        click(&editor, "opt_cancel");
        QVERIFY(!editor.adding());
        QVERIFY(!button(&editor, "opt_confirm")->isVisible());
        QVERIFY(!editor.optionInput()->isVisible());
        // Nothing was confirmed, so the record still has no option list.
        QVERIFY(!awe.opts.has_value());
        click(&editor, "opt_add");
        QCOMPARE(editor.optionInput()->text(), QStringLiteral("偶尔"));
        QCOMPARE(editor.branchInput()->text(), QStringLiteral("3"));
        // Empty texts are accepted too.
        editor.optionInput()->setText(QString());
        editor.branchInput()->setText(QString());
        click(&editor, "opt_confirm");
        // An option with neither title nor branch is written as its code alone.
        QCOMPARE(encoded(awe), QStringLiteral(R"({"id":"","tp":0,"title":"","opts":[{"op":"0"}]})"));
    }

    // The kind is fetched as qint64 to match awe.tp. Only a choice shows the option editor, and
    // only an indicator shows unit and range. An unknown value such as 9 shows neither.
    void partsByKind_data()
    {
        QTest::addColumn<qint64>("kind");
        QTest::addColumn<bool>("options");
        QTest::addColumn<bool>("indicator");
        QTest::newRow("choice") << qint64(kAweChoice) << true << false;
        QTest::newRow("indicator") << qint64(kAweIndicator) << false << true;
        QTest::newRow("text") << qint64(kAweText) << false << false;
        QTest::newRow("picture") << qint64(kAwePicture) << false << false;
        QTest::newRow("unknown kind") << qint64(9) << false << false;
    }
    void partsByKind()
    {
        QFETCH(qint64, kind);
        QFETCH(bool, options);
        QFETCH(bool, indicator);
        AweModel awe;
        // Unit and range are set for every kind, so the checks below can prove that hidden inputs
        // still hold the record's values.
        awe.tp = kind;
        awe.title = QStringLiteral("血糖");
        awe.unit = QStringLiteral("mmol/L");
        awe.range = QStringLiteral("3.9-6.1");
        AweEditWidget editor(&awe, nullptr);
        editor.resize(420, 420);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(editor.titleInput()->isVisible());
        QCOMPARE(editor.titleInput()->text(), QStringLiteral("血糖"));
        QCOMPARE(editor.optsEditor()->isVisible(), options);
        QCOMPARE(editor.unitInput()->isVisible(), indicator);
        QCOMPARE(editor.rangeInput()->isVisible(), indicator);
        // Even when hidden, the unit and range inputs are filled from the record.
        QCOMPARE(editor.unitInput()->text(), QStringLiteral("mmol/L"));
        QCOMPARE(editor.rangeInput()->text(), QStringLiteral("3.9-6.1"));
        QVERIFY(button(&editor, "awe_save")->isVisible());
        saveShot(&editor, QStringLiteral("awe-edit-kind-%1").arg(kind));
    }

    // With no record, the editor shows neither the title input nor the save button, and onSave
    // does not reach the callback.
    void nothingWithoutRecord()
    {
        int saved = 0;
        // The callback only counts calls, so the check below can prove none happened.
        AweEditWidget editor(nullptr, [&saved](AweModel &) { ++saved; });
        editor.show();
        QVERIFY(!editor.titleInput()->isVisible());
        QVERIFY(!button(&editor, "awe_save")->isVisible());
        editor.onSave();
        QCOMPARE(saved, 0);
    }

    // Saving copies the inputs into the record the editor was given, then hands that same record
    // to the callback.
    void saveWritesTheRecord()
    {
        AweModel awe;
        awe.id = QStringLiteral("7");
        awe.tp = kAweText;
        awe.title = QStringLiteral("病史");
        AweModel *savedRecord = nullptr;
        AweEditWidget editor(&awe, [&savedRecord](AweModel &record) { savedRecord = &record; });
        editor.show();
        // type() appends to what is already there, so the existing title is cleared first.
        editor.titleInput()->setText(QString());
        // Twenty-three characters are typed; the title input keeps the first twenty, so the final
        // three are dropped.
        type(editor.titleInput(), QStringLiteral("请描述您的既往病史和过敏史以及家族史等情况谢谢"));
        QCOMPARE(editor.titleInput()->text().size(), 20);
        click(&editor, "awe_save");
        // The callback receives the editor's record itself, compared by address.
        QCOMPARE(savedRecord, &awe);
        QCOMPARE(awe.title, QStringLiteral("请描述您的既往病史和过敏史以及家族史等情"));
        // The hidden unit and range are copied as the empty text, which is not written.
        QCOMPARE(awe.unit, std::optional<QString>(QString()));
        QCOMPARE(awe.range, std::optional<QString>(QString()));
        QCOMPARE(encoded(awe),
                 QStringLiteral(R"({"id":"7","tp":2,"title":"请描述您的既往病史和过敏史以及家族史等情"})"));
    }

    // An indicator's title, unit and range are saved. Then redraw and setAwe each reload the
    // inputs from a record.
    void indicatorSaveAndRedraw()
    {
        AweModel awe;
        awe.tp = kAweIndicator;
        int saves = 0;
        AweEditWidget editor(&awe, [&saves](AweModel &) { ++saves; });
        editor.show();
        type(editor.titleInput(), "空腹血糖");
        type(editor.unitInput(), "mmol/L");
        type(editor.rangeInput(), "3.9-6.1");
        click(&editor, "awe_save");
        QCOMPARE(saves, 1);
        // Unit and range are written here because they are not empty.
        QCOMPARE(encoded(awe),
                 QStringLiteral(R"({"id":"","tp":1,"title":"空腹血糖","unit":"mmol/L","range":"3.9-6.1"})"));

        // Unsaved typing is replaced by the record's values when the editor is drawn again.
        editor.unitInput()->setText(QStringLiteral("mg/dL"));
        editor.redraw();
        QCOMPARE(editor.unitInput()->text(), QStringLiteral("mmol/L"));

        // Another record: the inputs follow it.
        AweModel other;
        other.tp = kAweChoice;
        other.title = QStringLiteral("吸烟");
        other.opts = QList<AweOptx>{{"0", "2", "是"}};
        // Flushed so the lookups below see the widgets built for the new record, not ones pending
        // deletion.
        editor.setAwe(&other);
        flushDeletes();
        QCOMPARE(editor.titleInput()->text(), QStringLiteral("吸烟"));
        // The unit input is reset to empty because the choice record has no unit.
        QCOMPARE(editor.unitInput()->text(), QString());
        QVERIFY(editor.optsEditor()->isVisible());
        QVERIFY(!editor.unitInput()->isVisible());
        QVERIFY(child<RadioWidget>(&editor, "opt_radio_0"));
        editor.resize(420, 300);
        saveShot(&editor, "awe-edit-choice");
    }
};

QEL_TEST_MAIN(TestAweEditors)
#include "tst_awe_editors.moc"
