// The checkup templates' controller against the fake backend: loading, the pending new template,
// renaming, deleting, and storing the questions.
#include "i18n/translation.h"
#include "pages/ai/ai_check_controller.h"
#include "support/card_fixtures.h"
#include "support/recording_dialogs.h"
#include "support/test_env.h"

#include <QtTest>

namespace {

// Each test scripts replies and reads recorded requests by these method paths, so they must match
// the paths the controller calls exactly.
const std::string kGetCards = "/quser.Card/GetCards";
const std::string kDelCard = "/quser.Card/DelCard";
const std::string kAddCard = "/quser.Card/AddCard";
const std::string kSetCard = "/quser.Card/SetCard";

// Body of the first loaded template: three questions, two with tp 1 (one carrying a range) and one
// with tp 2. aFailedRenameKeepsTheOldTitle expects this exact text back byte for byte, so any
// change to spacing or key order here changes what that test compares.
const char *kBlood = R"([{"id":"1","tp":1,"title":"白细胞计数","unit":"10^9/L","range":"3.5-9.5","opts":[]},)"
                     R"({"id":"2","tp":1,"title":"血红蛋白","unit":"g/L","opts":[]},{"id":"3","tp":2,"title":"医生意见","opts":[]}])";

// Builds a template card for the GetCards replies. The body defaults to empty, and the third
// template in loaded() relies on that for the "no body" row of selectingATemplate.
quser::CardInfo tpl(qint64 id, const std::string &title, const std::string &body = "")
{
    return cardInfo(id, 2, 0, title, body);
}

// Titles in list order, so one comparison covers content and order, the pending row included.
QStringList titles(const AiCheckController &c)
{
    QStringList out;
    for (const auto &t : c.tpls)
        out << QString::fromStdString(t.title());
    return out;
}

// Errors are recorded by the loading view possibly after a delay, so this polls up to 5 s before
// reading the last error text; the poll's own result is ignored and callers compare the returned
// text.
QString shownError(const RecordingLoadingView &loading)
{
    (void)QTest::qWaitFor([&] { return !loading.texts("error").isEmpty(); }, 5000);
    return loading.lastText("error");
}

} // namespace

class TestAiCheckController : public QObject {
    Q_OBJECT
private:
    // The backend lives for the whole test case (made once in initTestCase), while the environment
    // is rebuilt for each test in init and dropped in cleanup.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<TestEnv> m_env;

    // A controller holding the three templates, the first one selected.
    std::unique_ptr<AiCheckController> loaded()
    {
        // Template 21 has three questions, 22 an empty list and 23 no body at all; these three
        // cases are what the rows of selectingATemplate pick by index. Clearing the scripts after
        // the load keeps this GetCards reply from answering a test's later calls.
        m_backend->reply(kGetCards, cardsReply({tpl(21, "血常规", kBlood), tpl(22, "肝功能", "[]"), tpl(23, "血脂四项")}));
        auto c = std::make_unique<AiCheckController>();
        runTask(c->getData());
        m_backend->clearScripts();
        return c;
    }

private slots:
    // One backend for all tests; init clears its scripts before each test so replies scripted by
    // one test never reach the next.
    void initTestCase() { m_backend = std::make_unique<FakeBackend>(); }
    void init()
    {
        m_backend->clearScripts();
        m_env = std::make_unique<TestEnv>(m_backend.get());
    }
    void cleanup() { m_env.reset(); }

    void loadingSelectsTheFirstTemplate()
    {
        auto c = loaded();
        QCOMPARE(titles(*c), (QStringList{"血常规", "肝功能", "血脂四项"}));
        // After a load the first template is selected and counts as stored; name mirrors its title
        // and aweIndex points at its first question.
        QCOMPARE(c->tplIndex, 0);
        QVERIFY(c->tplSaved);
        QCOMPARE(c->name, QStringLiteral("血常规"));
        QCOMPARE(c->awes.size(), 3);
        QCOMPARE(c->aweIndex, 0);
        QCOMPARE(c->awe().title, QStringLiteral("白细胞计数"));
    }

    // A template of megabytes is read on a worker thread under the busy overlay; a template chosen
    // meanwhile wins, and the long one's questions never land on it.
    void aLargeTemplateIsReadInTheBackground()
    {
        // Appends question objects until the text is longer than kReadAtOnce; the size is checked
        // before each append, so the loop stops at the first length past the threshold and the
        // body is read in the background.
        std::string big = "[";
        for (int i = 0; big.size() <= size_t(AiCheckController::kReadAtOnce); ++i)
            big += std::string(i ? "," : "") + "{\"id\":\"" + std::to_string(i) +
                   "\",\"tp\":1,\"title\":\"指标\",\"unit\":\"g/L\",\"range\":\"1-2\",\"opts\":[]}";
        big += "]";
        // The expected count comes from decoding the same text, so the test does not depend on how
        // many entries the loop happened to write.
        const int count = int(AwesModel::decode(big)->list->size());
        m_backend->reply(kGetCards, cardsReply({tpl(31, "全套体检", big), tpl(32, "血常规", kBlood)}));
        AiCheckController c;
        runTask(c.getData());
        QCOMPARE(c.tplIndex, 0);
        QCOMPARE(c.name, QStringLiteral("全套体检"));
        // Right after getData returns the read is still running: tplIndex and name are already
        // set, but input stays blocked until the questions arrive.
        QVERIFY(Loading::inputBlocked());
        // Up to 20 s for the worker to deliver every entry; the last id being count - 1 confirms
        // the order was kept.
        QTRY_COMPARE_WITH_TIMEOUT(c.awes.size(), count, 20000);
        QCOMPARE(c.aweIndex, 0);
        QCOMPARE(c.awes.last().id, QString::number(count - 1));
        QVERIFY(c.readError.isEmpty());
        QVERIFY(m_env->base.verifyInputFree());

        // Chosen again, then another one at once: the long read's outcome is dropped.
        c.onTapTpl(1);
        c.onTapTpl(0);
        c.onTapTpl(1);
        QCOMPARE(c.awes.size(), 3);
        // Waits for the abandoned read to finish and release input, then checks that its questions
        // did not replace those of template 1.
        QTRY_VERIFY_WITH_TIMEOUT(!Loading::inputBlocked(), 20000);
        QCOMPARE(c.tplIndex, 1);
        QCOMPARE(c.awes.size(), 3);
        QVERIFY(m_env->base.verifyInputFree());
    }

    void loadingAsksForTheTemplates()
    {
        m_backend->reply(kGetCards, cardsReply({tpl(1, "a")}));
        AiCheckController c;
        runTask(c.getData());
        const auto req = m_backend->lastRequest<quser::KeyPageReq>(kGetCards);
        // The list request asks with id 0 and tp 2, the same tp a newly added template is sent
        // with in thePendingTemplate.
        QCOMPARE(req.id(), 0);
        QCOMPARE(req.tp(), 2);
    }

    void anEmptyLibraryIsNoError()
    {
        auto c = loaded();
        m_backend->reply(kGetCards, cardsReply({}));
        runTask(c->getData());
        QVERIFY(c->tpls.isEmpty());
        // An empty reply selects nothing: tplIndex becomes -1 and the question list is cleared.
        QCOMPARE(c->tplIndex, -1);
        QVERIFY(c->awes.isEmpty());
        // Waits past the mark delay plus 20 ms, so an error that would show late would already be
        // recorded before checking that none was.
        QTest::qWait(Loading::timings().markDelayMs + 20);
        QVERIFY(m_env->loading.texts("error").isEmpty());
    }

    void aFailedLoadKeepsTheList()
    {
        auto c = loaded();
        m_backend->fail(kGetCards, 14, "backend down");
        runTask(c->getData());
        // A transport failure (code 14) is worded with the system-error prefix, and the list and
        // selection loaded earlier stay as they were.
        QVERIFY(shownError(m_env->loading).startsWith(QStringLiteral("系统错误:")));
        QCOMPARE(c->tpls.size(), 3);
        QCOMPARE(c->tplIndex, 0);
    }

    void selectingATemplate_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("awes");
        QTest::addColumn<int>("aweIndex");
        QTest::newRow("with questions") << 0 << 3 << 0;
        // Rows 1 and 2 end with no questions yet aweIndex stays at 2: selecting a template without
        // questions does not reset the index.
        QTest::newRow("an empty list leaves the index") << 1 << 0 << 2;
        QTest::newRow("no body leaves the index") << 2 << 0 << 2;
    }
    void selectingATemplate()
    {
        QFETCH(int, row);
        QFETCH(int, awes);
        QFETCH(int, aweIndex);
        auto c = loaded();
        // Selecting question 2 first makes the reset observable: with questions the index goes
        // back to 0, without them it keeps 2.
        c->onTapAwe(2);
        c->onTapTpl(row);
        QCOMPARE(c->tplIndex, row);
        QCOMPARE(c->awes.size(), awes);
        QCOMPARE(c->aweIndex, aweIndex);
        // With nothing to show the preview's question is blank.
        if (awes == 0) {
            // Even with aweIndex at 2, an empty list yields a default AweModel and no selected
            // question.
            QCOMPARE(c->awe(), AweModel());
            QVERIFY(!c->selectedAwe());
        }
    }

    void thePendingTemplate()
    {
        auto c = loaded();
        // The pending row is appended at index 3 under 新增模版 and selected, not yet stored, with no
        // questions.
        c->onAddTpl();
        QCOMPARE(titles(*c), (QStringList{"血常规", "肝功能", "血脂四项", "新增模版"}));
        QCOMPARE(c->tplIndex, 3);
        QCOMPARE(c->pendingRow(), 3);
        QVERIFY(!c->tplSaved);
        QCOMPARE(c->name, QStringLiteral("新增模版"));
        QVERIFY(c->awes.isEmpty());
        // While it waits: no second one, no questions, nothing stored.
        c->onAddTpl();
        c->onAddAwe(1);
        QCOMPARE(c->tpls.size(), 4);
        QVERIFY(c->awes.isEmpty());
        runTask(c->onSaveAwes());
        QCOMPARE(m_env->loading.lastText("toast"), QStringLiteral("请先确认增加模板"));
        QVERIFY(m_backend->requests(kSetCard).empty());

        // "确认增加" adds it under the typed name.
        m_backend->reply(kAddCard, baseReply(0, {}, "88"));
        c->name = QStringLiteral("  血压监测 ");
        runTask(c->onSaveTpl());
        const auto added = m_backend->lastRequest<quser::CardInfo>(kAddCard);
        QCOMPARE(added.owner(), 0);
        QCOMPARE(added.tp(), 2);
        QCOMPARE(added.id(), 0);
        QCOMPARE(QString::fromStdString(added.title()), QStringLiteral("血压监测"));
        QVERIFY(c->tplSaved);
        // The pending row takes the id from the reply and the template now counts as stored.
        QCOMPARE(c->tpls.at(3).id(), 88);
        QCOMPARE(titles(*c).last(), QStringLiteral("血压监测"));

        // Later saves use its id.
        c->onAddAwe(1);
        runTask(c->onSaveAwes());
        const auto stored = m_backend->lastRequest<quser::CardInfo>(kSetCard);
        QCOMPARE(stored.id(), 88);
        // A question added to an empty list gets id "0"; kind 1 is titled 指标题.
        QCOMPARE(stored.body(), std::string(R"([{"id":"0","tp":1,"title":"指标题"}])"));
        c->name = QStringLiteral("血压");
        runTask(c->onSaveTpl());
        QCOMPARE(m_backend->lastRequest<quser::CardInfo>(kSetCard).id(), 88);
        QCOMPARE(titles(*c).last(), QStringLiteral("血压"));
        // After the add, saves and renames go through SetCard with id 88; AddCard was sent once
        // only.
        QVERIFY(m_backend->requests(kAddCard).size() == 1);
    }

    // In English too, a new template and its new questions are stored under the system's names.
    void newNamesAreTheSystemTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Chinese interface") << "zh";
        QTest::newRow("English interface") << "en";
    }
    void newNamesAreTheSystemTexts()
    {
        QFETCH(QString, language);
        // The language is switched before loading; the English row checks that the stored names
        // stay the Chinese system texts.
        Translation::setLanguage(language);
        auto c = loaded();
        c->onAddTpl();
        QCOMPARE(c->name, QStringLiteral("新增模版"));
        m_backend->reply(kAddCard, baseReply(0, {}, "89"));
        runTask(c->onSaveTpl());
        QCOMPARE(QString::fromStdString(m_backend->lastRequest<quser::CardInfo>(kAddCard).title()),
                 QStringLiteral("新增模版"));
        // Kinds 0 to 3 get their own titles and kind 7 gets 新问题; ids run 0 to 4 in the order
        // added.
        for (const qint64 kind : {0, 1, 2, 3, 7})
            c->onAddAwe(kind);
        m_backend->reply(kSetCard, baseReply(0));
        runTask(c->onSaveAwes());
        QCOMPARE(m_backend->lastRequest<quser::CardInfo>(kSetCard).body(),
                 std::string(R"([{"id":"0","tp":0,"title":"选择题"},{"id":"1","tp":1,"title":"指标题"},)"
                             R"({"id":"2","tp":2,"title":"文本题"},{"id":"3","tp":3,"title":"图片题"},)"
                             R"({"id":"4","tp":7,"title":"新问题"}])"));
    }

    void aFailedAddKeepsItPending()
    {
        auto c = loaded();
        c->onAddTpl();
        // Error code 3 with a message; the shown text is the server prefix, the code in brackets,
        // then the message.
        m_backend->reply(kAddCard, baseReply(3, "没有权限: 仅平台员工可维护平台卡片"));
        runTask(c->onSaveTpl());
        QCOMPARE(shownError(m_env->loading), QStringLiteral("服务器开小差儿了:(3)没有权限: 仅平台员工可维护平台卡片"));
        QVERIFY(!c->tplSaved);
        // The row keeps id 0 and stays pending, so a later 确认增加 still sends AddCard.
        QCOMPARE(c->tpls.at(3).id(), 0);
        QVERIFY(m_env->base.verifyInputFree());
    }

    void anEmptyNameIsRefused()
    {
        auto c = loaded();
        // A name of only spaces trims to empty: a toast, no request, and the title unchanged.
        c->name = QStringLiteral("   ");
        runTask(c->onSaveTpl());
        QCOMPARE(m_env->loading.lastText("toast"), QStringLiteral("请输入名称"));
        QVERIFY(m_backend->requests(kSetCard).empty());
        QCOMPARE(titles(*c).first(), QStringLiteral("血常规"));
    }

    // Choosing another template while a new one is pending asks first: 放弃 gives the pending one
    // up, 保存 adds it, 取消 stays on it.
    void choosingAnotherTemplateAsksAboutThePendingOne_data()
    {
        // The answer is held as an int because the column stores the enum's value; the expected
        // tplIndex for 取消 is 3, the pending row.
        QTest::addColumn<int>("answer"); // Questions::Unsaved
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("tplIndex");
        QTest::newRow("放弃") << int(Questions::Unsaved::discard) << QStringList{"血常规", "肝功能", "血脂四项"} << 2;
        QTest::newRow("保存") << int(Questions::Unsaved::save) << QStringList{"血常规", "肝功能", "血脂四项", "肾功能"}
                            << 2;
        QTest::newRow("取消") << int(Questions::Unsaved::cancel) << QStringList{"血常规", "肝功能", "血脂四项", "新增模版"}
                            << 3;
    }
    void choosingAnotherTemplateAsksAboutThePendingOne()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, titles);
        QFETCH(int, tplIndex);
        auto c = loaded();
        c->onTapTpl(1);
        c->onAddTpl();
        QVERIFY(c->hasUnsavedChanges());
        RecordingQuestions questions;
        c->onTapTpl(3); // its own row: it stays pending, without a question
        QVERIFY(!c->tplSaved);
        QCOMPARE(questions.unsavedAsked, 0);
        // Queued as the reply to the next unsaved-changes question.
        questions.unsavedAnswers.push_back(Questions::Unsaved(answer));
        // AddCard is scripted in every row, but only the 保存 row may send it, as the request count
        // below checks.
        m_backend->reply(kAddCard, baseReply(0, {}, "90"));
        if (Questions::Unsaved(answer) == Questions::Unsaved::save)
            c->name = QStringLiteral("肾功能");
        runTask(c->onTapTpl(2));
        QCOMPARE(questions.unsavedAsked, 1);
        QCOMPARE(::titles(*c), titles);
        QCOMPARE(c->tplIndex, tplIndex);
        QCOMPARE(c->tplSaved, Questions::Unsaved(answer) != Questions::Unsaved::cancel);
        QCOMPARE(m_backend->requests(kAddCard).size(), size_t(Questions::Unsaved(answer) == Questions::Unsaved::save));
        if (Questions::Unsaved(answer) == Questions::Unsaved::save)
            QCOMPARE(c->tpls.at(3).id(), 90);
    }

    // Deleting another template than the selected one selects a third: the edits of the selected one
    // are asked about first.
    void deletingAnotherTemplateAsksAboutTheEdits()
    {
        auto c = loaded();
        // Removing a question leaves the selected template with unsaved edits.
        c->onDelAwe(0);
        QVERIFY(c->hasUnsavedChanges());
        RecordingQuestions questions;
        // With no answer queued the question ends as 取消: no DelCard is sent and the edit remains.
        runTask(c->onDelTpl(2)); // 取消
        QCOMPARE(questions.unsavedAsked, 1);
        QVERIFY(m_backend->requests(kDelCard).empty());
        QCOMPARE(c->awes.size(), 2);
        questions.unsavedAnswers.push_back(Questions::Unsaved::discard);
        // 放弃 drops the edit and deletes template 23; the selection stays on a template that now
        // has nothing unsaved.
        runTask(c->onDelTpl(2));
        QCOMPARE(m_backend->lastRequest<quser::IDReq>(kDelCard).id(), 23);
        QCOMPARE(::titles(*c), (QStringList{"血常规", "肝功能"}));
        QVERIFY(!c->hasUnsavedChanges());
        // The selected one itself goes without a question.
        c->onAddAwe(1);
        QVERIFY(c->hasUnsavedChanges());
        // The count of questions asked stays at 2: deleting the selected template asks nothing
        // even with unsaved edits.
        runTask(c->onDelTpl(c->tplIndex));
        QCOMPARE(questions.unsavedAsked, 2);
        QCOMPARE(m_backend->requests(kDelCard).size(), size_t(2));
    }

    void deleting_data()
    {
        // Only "" and "+" are used; "+" adds a pending template at row 3 before the delete.
        QTest::addColumn<QString>("script"); // "+" add a template, "sN" select row N, then the row deleted
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("tplIndex");
        QTest::addColumn<bool>("saved");
        QTest::newRow("the first selects the new first") << "" << 0 << true << QStringList{"肝功能", "血脂四项"} << 0 << true;
        // Deleting row 2 of three selects row 1, the row above it.
        QTest::newRow("another selects the one above")
            << "" << 2 << true << QStringList{"血常规", "肝功能"} << 1 << true;
        QTest::newRow("the pending one is never sent")
            << "+" << 3 << false << QStringList{"血常规", "肝功能", "血脂四项"} << 2 << true;
        // Deleting row 1 while row 3 is pending shifts the pending row to 2; it stays selected and
        // unsaved.
        QTest::newRow("another while one is pending keeps it chosen")
            << "+" << 1 << true << QStringList{"血常规", "血脂四项", "新增模版"} << 2 << false;
    }
    void deleting()
    {
        QFETCH(QString, script);
        QFETCH(int, row);
        QFETCH(bool, sent);
        QFETCH(QStringList, left);
        QFETCH(int, tplIndex);
        QFETCH(bool, saved);
        auto c = loaded();
        if (script == "+")
            c->onAddTpl();
        // The id is read before the delete, since the row is gone afterwards.
        const qint64 id = c->tpls.at(row).id();
        runTask(c->onDelTpl(row));
        QCOMPARE(m_backend->requests(kDelCard).size(), size_t(sent ? 1 : 0));
        if (sent)
            QCOMPARE(m_backend->lastRequest<quser::IDReq>(kDelCard).id(), id);
        QCOMPARE(titles(*c), left);
        QCOMPARE(c->tplIndex, tplIndex);
        QCOMPARE(c->tplSaved, saved);
        // name follows the title of the row selected after the delete.
        QCOMPARE(c->name, left.at(tplIndex));
        QVERIFY(m_env->base.verifyInputFree());
    }

    void deletingTheOnlyTemplate()
    {
        m_backend->reply(kGetCards, cardsReply({tpl(21, "血常规", kBlood)}));
        AiCheckController c;
        runTask(c.getData());
        // Deleting the only template leaves nothing selected, and storing questions then asks for
        // a template to be chosen, with no request sent.
        runTask(c.onDelTpl(0));
        QVERIFY(c.tpls.isEmpty());
        QCOMPARE(c.tplIndex, -1);
        QVERIFY(c.awes.isEmpty());
        runTask(c.onSaveAwes());
        QCOMPARE(m_env->loading.lastText("toast"), QStringLiteral("请先选择模板"));
        QVERIFY(m_backend->requests(kSetCard).empty());
    }

    void aFailedDeleteChangesNothing()
    {
        auto c = loaded();
        m_backend->reply(kDelCard, baseReply(4, "健康卡不存在"));
        runTask(c->onDelTpl(1));
        // A refused delete (code 4) is shown as an error; the list and selection are unchanged.
        QCOMPARE(shownError(m_env->loading), QStringLiteral("服务器开小差儿了:(4)健康卡不存在"));
        QCOMPARE(c->tpls.size(), 3);
        QCOMPARE(c->tplIndex, 0);
    }

    void aFailedRenameKeepsTheOldTitle()
    {
        auto c = loaded();
        // The rename fails with code 1, so the title stays 血常规.
        m_backend->reply(kSetCard, baseReply(1, "标题(Title)最多50个字"));
        c->name = QStringLiteral("血常规（五分类）");
        runTask(c->onSaveTpl());
        QCOMPARE(shownError(m_env->loading), QStringLiteral("服务器开小差儿了:(1)标题(Title)最多50个字"));
        QCOMPARE(titles(*c).first(), QStringLiteral("血常规"));
        // The rename sends the stored card, its questions as stored.
        const auto sent = m_backend->lastRequest<quser::CardInfo>(kSetCard);
        QCOMPARE(sent.id(), 21);
        // The rename sends the body exactly as stored, not rebuilt from the questions.
        QCOMPARE(sent.body(), std::string(kBlood));
    }

    void storingTheQuestions()
    {
        auto c = loaded();
        // Deleting question 2 drops the tp 2 entry; moving question 1 up swaps the remaining two,
        // as the expected body shows.
        c->onDelAwe(2);
        c->onUpAwe(1);
        m_backend->reply(kSetCard, baseReply(0));
        runTask(c->onSaveAwes());
        const auto sent = m_backend->lastRequest<quser::CardInfo>(kSetCard);
        QCOMPARE(sent.id(), 21);
        QCOMPARE(sent.tp(), 2);
        QCOMPARE(QString::fromStdString(sent.title()), QStringLiteral("血常规"));
        QCOMPARE(sent.body(), std::string(R"([{"id":"1","tp":1,"title":"血红蛋白","unit":"g/L","opts":[]},)"
                                          R"({"id":"2","tp":1,"title":"白细胞计数","unit":"10^9/L","range":"3.5-9.5","opts":[]}])"));
        // Once stored, the template's kept body matches what was sent.
        QCOMPARE(c->tpls.at(0).body(), sent.body());
        QTRY_COMPARE(m_env->loading.texts("success").size(), 1);

        // A failed store leaves the stored body as it was.
        c->onAddAwe(3);
        m_backend->clearScripts();
        m_backend->reply(kSetCard, baseReply(1, "卡片内容不是JSON数组"));
        runTask(c->onSaveAwes());
        QVERIFY(shownError(m_env->loading).startsWith(QStringLiteral("服务器开小差儿了:(1)")));
        QCOMPARE(c->tpls.at(0).body(), sent.body());
        QCOMPARE(c->awes.size(), 3);
    }

    void anUnreadableTemplateIsNeverStoredOver()
    {
        // The body is a JSON object rather than an array, so reading it fails and the error is
        // shown.
        m_backend->reply(kGetCards, cardsReply({tpl(21, "血常规", R"({"id":"1"})")}));
        AiCheckController c;
        runTask(c.getData());
        QCOMPARE(shownError(m_env->loading), QStringLiteral("服务器开小差儿了:$: expected an array, found an object"));
        QCOMPARE(c.readError, m_env->loading.lastText("error"));
        // While the template is unreadable no question can be added and nothing is stored over it.
        c.onAddAwe(0);
        QVERIFY(c.awes.isEmpty());
        runTask(c.onSaveAwes());
        QVERIFY(m_backend->requests(kSetCard).empty());
        // Renaming it keeps its body as it is.
        m_backend->reply(kSetCard, baseReply(0));
        c.name = QStringLiteral("血常规2");
        runTask(c.onSaveTpl());
        // A rename sends the unreadable body back unchanged.
        QCOMPARE(m_backend->lastRequest<quser::CardInfo>(kSetCard).body(), std::string(R"({"id":"1"})"));
    }

    void questionEdits()
    {
        auto c = loaded();
        AweModel edited = c->awe();
        edited.title = QStringLiteral("白细胞");
        // Replaces the selected question, here index 0, with the edited copy.
        c->onSaveAwe(edited);
        QCOMPARE(c->awes.at(0).title, QStringLiteral("白细胞"));
        c->onTapAwe(2);
        // Deleting the selected last question moves the selection to the new last, index 1.
        c->onDelAwe(2);
        QCOMPARE(c->aweIndex, 1);
        c->onDownAwe(1); // the last one: nothing
        QCOMPARE(c->awes.at(1).title, QStringLiteral("血红蛋白"));
        c->onDelAwe(0);
        c->onDelAwe(0);
        // Once the list is empty no question is selected, so aweIndex is -1.
        QCOMPARE(c->aweIndex, -1);
        c->onSaveAwe(edited); // nothing selected: nothing replaced
        QVERIFY(c->awes.isEmpty());
    }
};

QEL_TEST_GUILESS_MAIN(TestAiCheckController)
#include "tst_ai_check_controller.moc"
