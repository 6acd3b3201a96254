// The checkup template screen over its controller, against the fake backend: the list with "+",
// the pending template and its button, the name field, the question column.
#include "components/awe_bar_list_view.h"
#include "components/awe_edit_widget.h"
#include "components/awe_view_widget.h"
#include "controls/button_widget.h"
#include "controls/text_field.h"
#include "controls/text_widget.h"
#include "controls/title_input_widget.h"
#include "i18n/translation.h"
#include "pages/ai/ai_awe_pane.h"
#include "pages/ai/ai_awes_column.h"
#include "pages/ai/ai_check_page.h"
#include "support/card_fixtures.h"
#include "support/recording_dialogs.h"
#include "support/screenshot.h"
#include "support/show_page.h"
#include "support/test_env.h"
#include "ui/app_theme.h"

#include <QLineEdit>
#include <QtTest>

namespace {

// Method paths under which the fake backend is scripted with replies and queried for the requests
// it received; tests count requests per path and read the last payload.
const std::string kGetCards = "/quser.Card/GetCards";
const std::string kAddCard = "/quser.Card/AddCard";
const std::string kSetCard = "/quser.Card/SetCard";
const std::string kDelCard = "/quser.Card/DelCard";

// Builds a template card with the given id, title and body; the second and third fields are always
// 2 and 0 for every template these tests load.
quser::CardInfo tpl(qint64 id, const std::string &title, const std::string &body)
{
    return cardInfo(id, 2, 0, title, body);
}

// Template body as a JSON array of four questions with ids "1" to "4" and tp values 1, 1, 0 and 2,
// listed in the order the question column is expected to show them. Only the tp 0 question carries
// options, and the first question's range "3.5-9.5" is what the preview later shows as
// "[3.5-9.5]".
const char *kBlood = R"([{"id":"1","tp":1,"title":"白细胞计数","unit":"10^9/L","range":"3.5-9.5","opts":[]},)"
                     R"({"id":"2","tp":1,"title":"血红蛋白","unit":"g/L","range":"130-175","opts":[]},)"
                     R"({"id":"3","tp":0,"title":"是否空腹","opts":[{"op":"0","title":"是"},{"op":"1","title":"否"}]},)"
                     R"({"id":"4","tp":2,"title":"医生意见","opts":[]}])";

} // namespace

class TestAiCheckPage : public QObject {
    Q_OBJECT
private:
    // Created once for the whole run; init clears its scripted replies, so a reply left over from
    // one test never answers the next.
    std::unique_ptr<FakeBackend> m_backend;
    // Rebuilt before each test over the shared backend and dropped in cleanup, so it never
    // outlives m_backend.
    std::unique_ptr<TestEnv> m_env;

    // Scripts the GetCards reply before the page exists, because the page asks for its cards once
    // shown. It then waits for exactly one GetCards request, at least two loading events and input
    // no longer blocked, so that every test starts from a settled screen.
    std::unique_ptr<AiCheckPage> openPage(const QList<quser::CardInfo> &cards)
    {
        m_backend->reply(kGetCards, cardsReply(cards));
        auto page = std::make_unique<AiCheckPage>();
        // A fixed size keeps screenshots and partRect click positions the same from run to run.
        page->resize(1354, 780);
        page->show();
        // The QTRY macros return from the enclosing function on failure, which cannot compile in a
        // function returning a pointer; each sits in a void lambda, so a failure records itself
        // and only leaves the lambda.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(m_backend->requests(kGetCards).size(), size_t(1), 10000); }();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(m_env->loading.events.size() >= 2 && !Loading::inputBlocked(), 10000); }();
        return page;
    }

    static void tap(QWidget *w)
    {
        // A null widget records a failure and returns before any click is attempted.
        QVERIFY(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    // Labels in model order; used for both the template list and the question list.
    static QStringList rows(AweBarListView *list)
    {
        QStringList out;
        for (const auto &row : list->barModel()->rows())
            out << row.label;
        return out;
    }

private slots:
    void initTestCase()
    {
        m_backend = std::make_unique<FakeBackend>();
        // The theme is process-wide and set once here; shotsInDarkAndEnglish switches it and
        // restores light before it returns.
        AppTheme::instance().apply(AppTheme::light());
    }
    void init()
    {
        // Replies are cleared before the new environment is built over the same backend.
        m_backend->clearScripts();
        m_env = std::make_unique<TestEnv>(m_backend.get());
    }
    void cleanup() { m_env.reset(); }

    void anEmptyLibrary()
    {
        // With no cards nothing is selected: the editor is hidden, "+" is offered, the question
        // add buttons are hidden and the pane holds no question.
        auto page = openPage({});
        QVERIFY(rows(page->templateList()).isEmpty());
        QVERIFY(page->templateEditor()->isHidden());
        QVERIFY(page->addButton()->isVisible());
        QVERIFY(!page->awesColumn()->addButtons()->isVisible());
        QVERIFY(!page->awePane()->editor()->awe());
        saveShot(page.get(), "ai-check-empty");
    }

    void aLoadedLibrary()
    {
        // The second template's body is the empty string, and choosing it below yields an empty
        // question list rather than an error.
        auto page = openPage({tpl(21, "血常规", kBlood), tpl(22, "肝功能", "")});
        QCOMPARE(rows(page->templateList()), (QStringList{"血常规", "肝功能"}));
        // The first template is selected on load, and the button reads "save changes" because the
        // template already exists on the backend.
        QCOMPARE(page->templateList()->barModel()->selected(), 0);
        QVERIFY(page->templateEditor()->isVisible());
        QCOMPARE(page->nameInput()->text(), QStringLiteral("血常规"));
        QCOMPARE(page->saveTemplateButton()->label()->text(), QStringLiteral("保存修改"));
        QCOMPARE(rows(page->awesColumn()->list()), (QStringList{"白细胞计数", "血红蛋白", "是否空腹", "医生意见"}));
        QVERIFY(page->awesColumn()->addButtons()->isVisible());
        // The preview shows the first question's range wrapped in brackets.
        QCOMPARE(page->awePane()->preview()->rangeText()->text(), QStringLiteral("[3.5-9.5]"));
        saveShot(page.get(), "ai-check-loaded");

        // A template without questions: an empty list and a blank preview.
        QTest::mouseClick(page->templateList()->viewport(), Qt::LeftButton, {},
                          page->templateList()->partRect(1, AweBarDelegate::Part::bar).center());
        // A click on the bar part of row 1 moves the controller's tplIndex from 0 to 1.
        QCOMPARE(page->checkController()->tplIndex, 1);
        QVERIFY(rows(page->awesColumn()->list()).isEmpty());
        QVERIFY(!page->awePane()->editor()->awe());
        QVERIFY(!page->awePane()->preview()->titleText());
    }

    void addingATemplate()
    {
        auto page = openPage({tpl(21, "血常规", kBlood)});
        // "+" appends a pending "新增模版" row at the end, selects it and hides both "+" and the
        // question add buttons until the template is confirmed.
        tap(page->addButton());
        QCOMPARE(rows(page->templateList()), (QStringList{"血常规", "新增模版"}));
        QCOMPARE(page->templateList()->barModel()->selected(), 1);
        QVERIFY(!page->addButton()->isVisible());
        QCOMPARE(page->saveTemplateButton()->label()->text(), QStringLiteral("确认增加"));
        QCOMPARE(page->nameInput()->text(), QStringLiteral("新增模版"));
        QVERIFY(!page->awesColumn()->addButtons()->isVisible());
        saveShot(page.get(), "ai-check-pending");

        // Typing a name and pressing Enter in the field confirms it.
        m_backend->reply(kAddCard, baseReply(0, {}, "90"));
        auto *edit = page->nameInput()->field()->findChild<QLineEdit *>();
        QVERIFY(edit);
        edit->selectAll();
        // The controller's name mirrors the field as typed, trailing space included, while the
        // AddCard title below arrives as "Renal" without it.
        QTest::keyClicks(edit, QStringLiteral("Renal "));
        QCOMPARE(page->checkController()->name, QStringLiteral("Renal "));
        QTest::keyClick(edit, Qt::Key_Return);
        // The request goes out asynchronously, hence the retrying compare.
        QTRY_COMPARE(m_backend->requests(kAddCard).size(), size_t(1));
        QCOMPARE(QString::fromStdString(m_backend->lastRequest<quser::CardInfo>(kAddCard).title()), QStringLiteral("Renal"));
        // Once confirmed, the row takes the trimmed name, the button goes back to "save changes"
        // and "+" and the question add buttons return.
        QTRY_COMPARE(page->saveTemplateButton()->label()->text(), QStringLiteral("保存修改"));
        QCOMPARE(rows(page->templateList()), (QStringList{"血常规", "Renal"}));
        QVERIFY(page->addButton()->isVisible());
        QVERIFY(page->awesColumn()->addButtons()->isVisible());
        QTRY_VERIFY(!Loading::inputBlocked());

        // Questions can now be added and stored under the new id.
        tap(page->findChild<QWidget *>("ai_add_awe_1"));
        QCOMPARE(rows(page->awesColumn()->list()), QStringList{"指标题"});
        AweEditWidget *editor = page->awePane()->editor();
        editor->titleInput()->setText(QStringLiteral("肌酐"));
        editor->unitInput()->setText(QStringLiteral("μmol/L"));
        // "awe_save" commits the editor's fields into the question list before the template is
        // saved.
        tap(editor->findChild<QWidget *>("awe_save"));
        QCOMPARE(rows(page->awesColumn()->list()), QStringList{"肌酐"});
        tap(page->findChild<QWidget *>("ai_check_save"));
        QTRY_COMPARE(m_backend->requests(kSetCard).size(), size_t(1));
        const auto stored = m_backend->lastRequest<quser::CardInfo>(kSetCard);
        QCOMPARE(stored.id(), 90);
        // A new question gets id "0", and only the fields that were set are written: no range and
        // no opts key appear.
        QCOMPARE(stored.body(), std::string(R"([{"id":"0","tp":1,"title":"肌酐","unit":"μmol/L"}])"));
        QTRY_VERIFY(!Loading::inputBlocked());
    }

    void deletingAndKeys()
    {
        // Three templates, with the first one selected and its four kBlood questions listed.
        auto page = openPage({tpl(21, "血常规", kBlood), tpl(22, "肝功能", "[]"), tpl(23, "血脂四项", "[]")});
        // The question list answers the keyboard: Down selects, Ctrl+Down moves, Delete deletes.
        AweBarListView *awes = page->awesColumn()->list();
        awes->setFocus();
        // Down moves aweIndex from 0 to 1.
        QTest::keyClick(awes, Qt::Key_Down);
        QCOMPARE(page->checkController()->aweIndex, 1);
        // Ctrl+Down swaps rows 1 and 2 ("血红蛋白" and "是否空腹"), and the selection follows the moved
        // row to index 2.
        QTest::keyClick(awes, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(rows(awes), (QStringList{"白细胞计数", "是否空腹", "血红蛋白", "医生意见"}));
        QCOMPARE(page->checkController()->aweIndex, 2);
        // Delete removes row 2 of four; the selection then falls back to index 1, the row before
        // it.
        QTest::keyClick(awes, Qt::Key_Delete);
        QCOMPARE(rows(awes), (QStringList{"白细胞计数", "是否空腹", "医生意见"}));
        QCOMPARE(page->checkController()->aweIndex, 1);

        // The bin of the first template deletes it on the backend and selects the new first one.
        QTest::mouseClick(page->templateList()->viewport(), Qt::LeftButton, {},
                          page->templateList()->partRect(0, AweBarDelegate::Part::remove).center());
        QTRY_COMPARE(m_backend->requests(kDelCard).size(), size_t(1));
        QCOMPARE(m_backend->lastRequest<quser::IDReq>(kDelCard).id(), 21);
        QTRY_COMPARE(rows(page->templateList()), (QStringList{"肝功能", "血脂四项"}));
        // After deletion the new first row, "肝功能", is selected and its name fills the field.
        QCOMPARE(page->nameInput()->text(), QStringLiteral("肝功能"));
        QTRY_VERIFY(!Loading::inputBlocked());
    }

    // What the question editor holds as typed is what every save stores: Ctrl+S and the title
    // bar's save, without its own "保存" pressed first.
    void aTypedQuestionIsStoredByEverySave_data()
    {
        // One row sends the save with Ctrl+S, the other with the title bar's button.
        QTest::addColumn<bool>("ctrlS");
        QTest::newRow("Ctrl+S") << true;
        QTest::newRow("the title bar's save") << false;
    }
    void aTypedQuestionIsStoredByEverySave()
    {
        QFETCH(bool, ctrlS);
        auto page = openPage({tpl(21, "血常规", kBlood)});
        // The Ctrl+S shortcut only reaches a window that is active, so the test waits until the
        // page is.
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        AweEditWidget *editor = page->awePane()->editor();
        QCOMPARE(editor->titleInput()->text(), QStringLiteral("白细胞计数"));
        // Focus, then select all, so the typed text replaces the field's old value instead of
        // being appended to it.
        const auto type = [](TitleInputWidget *input, const QString &text) {
            input->field()->lineEdit()->setFocus();
            input->field()->lineEdit()->selectAll();
            typeText(input->field()->lineEdit(), text);
        };
        type(editor->titleInput(), QStringLiteral("白细胞"));
        type(editor->unitInput(), QStringLiteral("个/L"));
        type(editor->rangeInput(), QStringLiteral("4-10"));
        // The edits count as unsaved, yet the list row already shows the typed title before any
        // save.
        QVERIFY(page->checkController()->hasUnsavedChanges());
        QCOMPARE(rows(page->awesColumn()->list()).first(), QStringLiteral("白细胞"));
        if (ctrlS)
            QTest::keyClick(editor->rangeInput()->field()->lineEdit(), Qt::Key_S, Qt::ControlModifier);
        else
            tap(page->findChild<QWidget *>("ai_check_save"));
        QTRY_COMPARE(m_backend->requests(kSetCard).size(), size_t(1));
        const auto sent = m_backend->lastRequest<quser::CardInfo>(kSetCard);
        QCOMPARE(sent.id(), 21);
        const QString body = QString::fromStdString(sent.body());
        // The sent body begins with question "1" carrying all three typed values, so every save
        // path takes the editor's pending state into the card; afterwards nothing is left unsaved.
        QVERIFY2(body.startsWith(QStringLiteral(R"([{"id":"1","tp":1,"title":"白细胞","unit":"个/L","range":"4-10")")),
                 qPrintable(body));
        QTRY_VERIFY(!Loading::inputBlocked());
        QVERIFY(!page->checkController()->hasUnsavedChanges());
    }

    // The Delete key on the template list asks first and deletes only on yes; the row's bin asks
    // nothing.
    void theDeleteKeyOnTheTemplatesAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void theDeleteKeyOnTheTemplatesAsks()
    {
        QFETCH(bool, yes);
        auto page = openPage({tpl(21, "血常规", kBlood), tpl(22, "肝功能", "[]"), tpl(23, "血脂四项", "[]")});
        // Holds one scripted answer per delete question and records the title of each template it
        // was asked about.
        RecordingQuestions questions;
        questions.deleteAnswers.push_back(yes);
        AweBarListView *list = page->templateList();
        // Row 1 is selected first, so the Delete key targets "肝功能", id 22.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->partRect(1, AweBarDelegate::Part::bar).center());
        QCOMPARE(page->checkController()->tplIndex, 1);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Delete);
        QTRY_COMPARE(questions.deletesAsked, QStringList{"肝功能"});
        if (yes) {
            QTRY_COMPARE(m_backend->requests(kDelCard).size(), size_t(1));
            QCOMPARE(m_backend->lastRequest<quser::IDReq>(kDelCard).id(), 22);
            QTRY_COMPARE(rows(list), (QStringList{"血常规", "血脂四项"}));
        } else {
            // In the "no" case the test waits briefly to give any stray request a chance to arrive
            // before checking that none was sent.
            QTest::qWait(50);
            QVERIFY(m_backend->requests(kDelCard).empty());
            QCOMPARE(rows(list).size(), 3);
        }
        QTRY_VERIFY(!Loading::inputBlocked());
        // The bin on row 0 deletes id 21 without asking: the DelCard count becomes 2 after a yes
        // (22, then 21) or 1 after a no, and only one question has been asked.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->partRect(0, AweBarDelegate::Part::remove).center());
        QTRY_COMPARE(m_backend->requests(kDelCard).size(), size_t(yes ? 2 : 1));
        QCOMPARE(m_backend->lastRequest<quser::IDReq>(kDelCard).id(), 21);
        QCOMPARE(questions.deletesAsked.size(), 1);
        QTRY_VERIFY(!Loading::inputBlocked());
    }

    void shotsInDarkAndEnglish()
    {
        // Theme and language are process-wide, so both are set before the page is built and
        // restored afterwards.
        AppTheme::instance().apply(AppTheme::dark());
        Translation::setLanguage("en");
        auto page = openPage({tpl(21, "血常规", kBlood), tpl(22, "肝功能", "[]")});
        // Selects the third question, the tp 0 one with options, for the screenshot.
        page->checkController()->onTapAwe(2);
        saveShot(page.get(), "ai-check-dark-en");
        Translation::setLanguage("zh");
        AppTheme::instance().apply(AppTheme::light());
    }
};

QEL_TEST_MAIN(TestAiCheckPage)
#include "tst_ai_check_page.moc"
