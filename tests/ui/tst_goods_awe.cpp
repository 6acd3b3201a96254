// The project editor's questionnaire tab against the fake backend: the panels shown for what the
// questionnaire holds, the app bar's add buttons, the filter and question editors, saving (the
// written Spec, failures), a Spec that cannot be read (shown, and never overwritten), the keys and
// the right goodsSpec.
#include "support/recording_dialogs.h"
#include "support/screenshot.h"
#include "support/task_runner.h"
#include "support/test_env.h"

#include "components/awe_bar_list_view.h"
#include "components/awe_edit_widget.h"
#include "components/awe_view_widget.h"
#include "components/filter_edit_widget.h"
#include "controls/button_flat_widget.h"
#include "controls/text_field.h"
#include "controls/text_widget.h"
#include "controls/title_input_widget.h"
#include "pages/goods/goods_info_controller.h"
#include "pages/goods/goods_info_page.h"
#include "pages/goods/prod_awe_controller.h"
#include "pages/goods/prod_awe_page.h"
#include "services/qel_acl.h"
#include "services/session.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"

#include "qshop.pb.h"

#include <QLineEdit>
#include <QtTest>

namespace {

const std::string kGetGoods = "/qshop.Goods/GetGoods";
const std::string kSetGoodsStr = "/qshop.Goods/SetGoodsStr";
const std::string kGetPrefix = "/qcata.Mio/GetPrefix";

// Two branches as the demo has them: a main line of four kinds of questions, and a branch with a filter.
const char *kDemoSpec =
    R"([{"id":"1","tp":0,"title":"基本情况","awes":[)"
    R"({"id":"1","tp":0,"title":"是否患有慢性病","opts":[{"op":"0","ex":"2","title":"是"},{"op":"1","title":"否"}]},)"
    R"({"id":"2","tp":1,"title":"收缩压","unit":"mmHg","range":"90-140","opts":[]},)"
    R"({"id":"3","tp":2,"title":"目前服用的药物","opts":[]},{"id":"4","tp":3,"title":"上传处方或病历照片","opts":[]}]},)"
    R"({"id":"2","tp":1,"title":"慢病情况","awes":[{"id":"1","tp":1,"title":"空腹血糖","unit":"mmol/L","range":"3.9-6.1","opts":[]},)"
    R"({"id":"2","tp":0,"title":"确诊年限","opts":[{"op":"0","title":"一年以内"},{"op":"1","title":"一到五年"}]}],)"
    R"("filter":{"age":"35-","first":false}}])";

qshop::GetGoodsResp project(const std::string &spec)
{
    qshop::GetGoodsResp resp;
    qshop::GoodsInfo *g = resp.mutable_data();
    g->set_id(40);
    g->set_tp(2);
    g->set_sid(3);
    g->set_alias("慢病用药援助计划");
    g->set_banner("[]");
    g->set_spec(spec);
    return resp;
}

qshop::BaseResp answer(qint64 code, const std::string &msg = {})
{
    qshop::BaseResp r;
    r.set_code(code);
    r.set_msg(msg);
    return r;
}

QStringList labels(AweBarListView *list)
{
    QStringList out;
    for (const auto &row : list->barModel()->rows())
        out << row.label;
    return out;
}

void tap(QWidget *w)
{
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

QString tokenFor(qint64 uid)
{
    const auto b64 = [](const QByteArray &b) {
        return QString::fromLatin1(b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return b64(R"({"alg":"HS256","typ":"JWT"})") + "." +
           b64(QStringLiteral(R"({"uid":%1,"exp":%2})").arg(uid).arg(QDateTime::currentSecsSinceEpoch() + 600).toUtf8()) +
           "." + b64("sig");
}

} // namespace

class TestGoodsAwe : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<GoodsInfoPage> m_page;

    // Opens project 40 with the Spec and shows the questionnaire tab once it has loaded.
    ProdAwePage *openTab(const std::string &spec)
    {
        m_backend->reply(kGetGoods, project(spec));
        m_page = std::make_unique<GoodsInfoPage>(QStringLiteral("40"), QString());
        m_page->resize(1560, 820);
        m_page->show();
        [&] { QTRY_COMPARE(m_page->infoController()->prod.id(), 40); }();
        m_page->infoController()->onTabTap(1);
        auto *tab = m_page->findChild<ProdAwePage *>();
        [&] {
            QVERIFY(tab);
            QTRY_VERIFY(tab->isVisible());
            if (tab->allowed())
                QTRY_COMPARE(m_backend->requests(kGetGoods).size(), size_t(2));
        }();
        QTest::qWait(20);
        return tab;
    }
    std::string savedSpec() const
    {
        return m_backend->lastRequest<qshop::SetStrReq>(kSetGoodsStr).value();
    }

private slots:
    void initTestCase()
    {
        m_backend = std::make_unique<FakeBackend>();
        AppTheme::instance().apply(AppTheme::light());
    }
    void init()
    {
        m_backend->clearScripts();
        m_env = std::make_unique<TestEnv>(m_backend.get());
    }
    void cleanup()
    {
        m_page.reset();
        AppTheme::instance().apply(AppTheme::light());
        m_env.reset();
    }

    // An empty Spec shows the app bar alone; "添加选择题" then makes branch #1 with its question.
    void emptyThenChoiceQuestion()
    {
        ProdAwePage *tab = openTab("");
        QVERIFY(tab->allowed());
        QVERIFY(tab->topicsPanel()->isHidden());
        QVERIFY(tab->questsPanel()->isHidden());
        QVERIFY(tab->questPanel()->isHidden());
        QCOMPARE(tab->action(1)->label()->text(), QStringLiteral("添加选择题"));
        tap(tab->action(1));
        QVERIFY(tab->topicsPanel()->isVisible());
        QCOMPARE(labels(tab->topicList()), QStringList{"分支#1"});
        QCOMPARE(tab->filterTitle()->text(), QStringLiteral("分支#1 过滤条件"));
        QVERIFY(tab->filterEditor() && tab->filterEditor()->isVisible());
        QVERIFY(tab->questsPanel()->isVisible());
        QCOMPARE(tab->questsTitle()->text(), QStringLiteral("分支#1 题集"));
        QCOMPARE(labels(tab->questList()), QStringList{"问题题目"});
        QVERIFY(tab->questPanel()->isVisible());
        QCOMPARE(tab->preview()->options()->model()->rowCount(), 1);
        QCOMPARE(tab->questEditor()->awe()->title, QStringLiteral("问题题目"));
        // No bar is drawn as selected.
        QCOMPARE(tab->topicList()->barModel()->selected(), -1);
        QCOMPARE(tab->questList()->barModel()->selected(), -1);

        // A branch without questions: its filter, no question panels.
        tap(tab->action(0));
        QCOMPARE(labels(tab->topicList()), (QStringList{"分支#1", "分支#2"}));
        QCOMPARE(tab->filterTitle()->text(), QStringLiteral("分支#2 过滤条件"));
        QVERIFY(tab->questsPanel()->isHidden());
        QVERIFY(tab->questPanel()->isHidden());
        // The other kinds go into it.
        for (int i = 2; i <= 4; ++i)
            tap(tab->action(i));
        QCOMPARE(tab->aweController()->questionnaire.topics->at(1).awes.size(), 3);
        // Each inserted before the current one, then the last selected: text, picture, indicator.
        QCOMPARE(tab->aweController()->questionnaire.topics->at(1).awes.at(0).tp, kAweText);
        QCOMPARE(tab->aweController()->questionnaire.topics->at(1).awes.at(1).tp, kAwePicture);
        QCOMPARE(tab->questEditor()->awe()->tp, kAweIndicator);
        QVERIFY(m_backend->requests(kSetGoodsStr).empty());
    }

    // The demo questionnaire: tapping through branches and questions, and the panels that follow.
    void panelsFollowTheSelection()
    {
        ProdAwePage *tab = openTab(kDemoSpec);
        ProdAweController *c = tab->aweController();
        QCOMPARE(labels(tab->topicList()), (QStringList{"分支#1", "分支#2"}));
        QCOMPARE(labels(tab->questList()), (QStringList{"是否患有慢性病", "收缩压", "目前服用的药物", "上传处方或病历照片"}));
        QVERIFY(tab->questPanel()->isVisible());
        QCOMPARE(tab->preview()->titleText()->text().contains(QStringLiteral("是否患有慢性病")), true);
        saveShot(m_page.get(), "goods-awe-light");

        // The second branch: its filter read from the record, its first question.
        c->onTopicTap(1);
        QCOMPARE(tab->filterTitle()->text(), QStringLiteral("分支#2 过滤条件"));
        QVERIFY(tab->filterEditor()->setAge());
        QVERIFY(tab->filterEditor()->setFirst());
        QVERIFY(!tab->filterEditor()->setGender());
        QCOMPARE(tab->filterEditor()->ageText(), QStringLiteral("35-"));
        QCOMPARE(tab->questsTitle()->text(), QStringLiteral("分支#2 题集"));
        QCOMPARE(tab->questEditor()->awe()->title, QStringLiteral("空腹血糖"));
        QVERIFY(tab->questEditor()->unitInput()->isVisible());

        // Selecting question 2 of branch 2, then moving branch 2 up: branch 1 (now the former
        // branch 2) is current; moving again makes the current branch one with two questions.
        c->onQuestTap(1);
        QCOMPARE(tab->questEditor()->awe()->title, QStringLiteral("确诊年限"));
        c->onTopicTap(0);
        c->onQuestTap(3);
        c->onDownTopic(0);
        // Branch #1 now has two questions: question 4 lies outside, so the question panel goes.
        QVERIFY(tab->questsPanel()->isVisible());
        QVERIFY(tab->questPanel()->isHidden());
        c->onQuestTap(0);
        QVERIFY(tab->questPanel()->isVisible());

        // Deleting the questions of a branch hides the question panels; deleting every branch hides all.
        c->onDelQuest(0);
        c->onDelQuest(0);
        QVERIFY(tab->topicsPanel()->isVisible());
        QVERIFY(tab->questsPanel()->isHidden());
        QVERIFY(tab->questPanel()->isHidden());
        c->onTopicDel(0);
        c->onTopicDel(0);
        QVERIFY(tab->topicsPanel()->isHidden());
        QVERIFY(!c->questionnaire.topics);
    }

    // The bars' own buttons reach the controller.
    void barButtons()
    {
        ProdAwePage *tab = openTab(kDemoSpec);
        AweBarListView *quests = tab->questList();
        const QRect down = quests->partRect(0, AweBarDelegate::Part::down);
        QTest::mouseClick(quests->viewport(), Qt::LeftButton, {}, down.center());
        QCOMPARE(labels(quests).mid(0, 2), (QStringList{"收缩压", "是否患有慢性病"}));
        QCOMPARE(tab->aweController()->questionnaire.topics->at(0).awes.at(0).id, QStringLiteral("1"));
        const QRect bin = quests->partRect(3, AweBarDelegate::Part::remove);
        QTest::mouseClick(quests->viewport(), Qt::LeftButton, {}, bin.center());
        QCOMPARE(labels(quests).size(), 3);
        const QRect bar = quests->partRect(2, AweBarDelegate::Part::bar);
        QTest::mouseClick(quests->viewport(), Qt::LeftButton, {}, bar.center());
        QCOMPARE(tab->aweController()->questIndex, 2);
        QCOMPARE(tab->questEditor()->awe()->title, QStringLiteral("目前服用的药物"));

        AweBarListView *topics = tab->topicList();
        QTest::mouseClick(topics->viewport(), Qt::LeftButton, {}, topics->partRect(1, AweBarDelegate::Part::bar).center());
        QCOMPARE(tab->aweController()->topicIndex, 1);
        QCOMPARE(tab->aweController()->questIndex, 0);
        QTest::mouseClick(topics->viewport(), Qt::LeftButton, {}, topics->partRect(0, AweBarDelegate::Part::remove).center());
        QCOMPARE(labels(topics), QStringList{"分支#1"});
        QCOMPARE(tab->questEditor()->awe()->title, QStringLiteral("空腹血糖"));
    }

    // The editors: a question saved from the editor, and a filter set in the branch without a redraw.
    void editors()
    {
        ProdAwePage *tab = openTab(kDemoSpec);
        ProdAweController *c = tab->aweController();
        QLineEdit *title = tab->questEditor()->titleInput()->field()->lineEdit();
        title->setText(QStringLiteral("有无慢性病史"));
        tab->questEditor()->onSave();
        QCOMPARE(c->questionnaire.topics->at(0).awes.at(0).title, QStringLiteral("有无慢性病史"));
        QCOMPARE(labels(tab->questList()).first(), QStringLiteral("有无慢性病史"));

        FilterEditWidget *filter = tab->filterEditor();
        QVERIFY(!filter->setGender());
        filter->onSet();
        QCOMPARE(tab->filterEditor(), filter); // no redraw
        QCOMPARE(c->questionnaire.topics->at(0).filter, FilterModel());
        // The filter editor restarts from the record on a redraw.
        c->onQuestTap(1);
        QVERIFY(tab->filterEditor() != filter);
    }

    // Saving writes the whole questionnaire as Spec and reloads; an emptied one writes "[]".
    void savePayload()
    {
        ProdAwePage *tab = openTab(kDemoSpec);
        ProdAweController *c = tab->aweController();
        m_backend->reply(kSetGoodsStr, answer(0));
        c->onUpQuest(1);
        tap(tab->action(5));
        QTRY_COMPARE(m_backend->requests(kSetGoodsStr).size(), size_t(1));
        const auto req = m_backend->lastRequest<qshop::SetStrReq>(kSetGoodsStr);
        QCOMPARE(req.id(), 40);
        QCOMPARE(req.key(), std::string("Spec"));
        QCOMPARE(req.value(), c->questionnaire.encode());
        QVERIFY(QString::fromStdString(req.value()).startsWith(R"([{"id":"1","tp":0,"title":"基本情况","awes":[{"id":"1","tp":1,"title":"收缩压")"));
        QTRY_COMPARE(m_backend->requests(kGetGoods).size(), size_t(3));
        QTRY_VERIFY(!m_env->loading.texts("success").isEmpty());
        QCOMPARE(m_env->loading.texts("busy").last(), QStringLiteral("保存..."));

        c->onTopicDel(0);
        c->onTopicDel(0);
        QVERIFY(!c->questionnaire.topics);
        // Ctrl+S inside the tab saves too.
        tab->setFocus();
        QTRY_VERIFY(tab->hasFocus());
        QTest::keyClick(tab, Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(m_backend->requests(kSetGoodsStr).size(), size_t(2));
        QCOMPARE(savedSpec(), std::string("[]"));
        QVERIFY(m_env->base.verifyInputFree());
    }

    // Unsaved changes: a questionnaire that would be written otherwise than the one read (moves
    // undone, a branch added and deleted again on an empty Spec are none). 放弃 shows the one read
    // again; 保存 stores it.
    void unsavedChanges_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("ops");
        QTest::addColumn<bool>("changed");
        QTest::newRow("as read") << QString::fromUtf8(kDemoSpec) << "" << false;
        QTest::newRow("a question added") << QString::fromUtf8(kDemoSpec) << "quest" << true;
        QTest::newRow("a question moved") << QString::fromUtf8(kDemoSpec) << "down" << true;
        QTest::newRow("a question moved and back") << QString::fromUtf8(kDemoSpec) << "down up" << false;
        QTest::newRow("a question edited") << QString::fromUtf8(kDemoSpec) << "title" << true;
        QTest::newRow("a filter set") << QString::fromUtf8(kDemoSpec) << "filter" << true;
        QTest::newRow("every branch deleted") << QString::fromUtf8(kDemoSpec) << "del del" << true;
        QTest::newRow("empty list, a branch added and deleted") << "[]" << "topic del" << false;
        QTest::newRow("no Spec, a branch added and deleted") << "" << "topic del" << false;
        QTest::newRow("no Spec, a branch added") << "" << "topic" << true;
    }
    void unsavedChanges()
    {
        QFETCH(QString, spec);
        QFETCH(QString, ops);
        QFETCH(bool, changed);
        ProdAwePage *tab = openTab(spec.toStdString());
        ProdAweController *c = tab->aweController();
        // Read from the text, not copied: the question editor writes into the record it shows.
        const TopicsModel read = TopicsModel::decode(spec.toStdString()).value();
        QCOMPARE(c->questionnaire, read);
        QVERIFY(!c->hasUnsavedChanges());
        for (const QString &op : ops.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (op == QLatin1String("quest"))
                c->onAddQuest(kAweText);
            else if (op == QLatin1String("topic"))
                c->onAddTopic();
            else if (op == QLatin1String("down"))
                c->onDownQuest(0);
            else if (op == QLatin1String("up"))
                c->onUpQuest(1);
            else if (op == QLatin1String("del"))
                c->onTopicDel(0);
            else if (op == QLatin1String("filter"))
                c->onSetFilter(FilterModel{std::nullopt, true, std::nullopt});
            else if (op == QLatin1String("title")) {
                tab->questEditor()->titleInput()->setText(QStringLiteral("药物过敏史"));
                tab->questEditor()->onSave();
            }
        }
        QCOMPARE(c->hasUnsavedChanges(), changed);
        if (!changed)
            return;
        c->discardChanges();
        QVERIFY(!c->hasUnsavedChanges());
        QCOMPARE(c->questionnaire, read);
        QCOMPARE(tab->topicsPanel()->isVisible(), read.topics.has_value());

        c->onAddTopic();
        const std::string sent = c->questionnaire.encode();
        m_backend->reply(kSetGoodsStr, answer(0));
        QVERIFY(runTask(c->saveChanges()));
        QCOMPARE(savedSpec(), sent);
        QVERIFY(!c->hasUnsavedChanges());
    }

    void saveFailure()
    {
        ProdAwePage *tab = openTab(kDemoSpec);
        m_backend->reply(kSetGoodsStr, answer(3, "Spec 不是JSON数组"));
        tab->aweController()->onSaveDue();
        QTRY_VERIFY(!m_env->loading.texts("error").isEmpty());
        QCOMPARE(m_env->loading.lastText("error"), QStringLiteral("保存失败:Spec 不是JSON数组"));
        QCOMPARE(m_backend->requests(kGetGoods).size(), size_t(2));
        QCOMPARE(tab->aweController()->questionnaire.topics->size(), 2);
        QVERIFY(m_env->base.verifyInputFree());
    }

    // A Spec that is not JSON (or not a questionnaire) is shown as an error and never overwritten:
    // saving is refused until a reload reads it.
    void unreadableSpec_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::newRow("not JSON") << R"([{"id":"1","tp":0,"awes":[)";
        QTest::newRow("not an array") << R"({"id":"1"})";
        QTest::newRow("a topic that is no object") << R"([1,2])";
    }
    void unreadableSpec()
    {
        QFETCH(QString, spec);
        ProdAwePage *tab = openTab(spec.toStdString());
        ProdAweController *c = tab->aweController();
        QVERIFY(!c->readOk);
        QVERIFY(c->readError.startsWith(QStringLiteral("申请填报数据有误:")));
        QVERIFY(tab->errorText()->isVisible());
        QCOMPARE(tab->errorText()->text(), c->readError);
        QCOMPARE(m_env->loading.lastText("toast"), c->readError);
        QVERIFY(tab->topicsPanel()->isHidden());

        // Whatever is edited meanwhile is not saved over it.
        tap(tab->action(1));
        tap(tab->action(5));
        QTRY_VERIFY(!m_env->loading.texts("error").isEmpty());
        QVERIFY(m_env->loading.lastText("error").startsWith(QStringLiteral("保存失败:")));
        QVERIFY(m_backend->requests(kSetGoodsStr).empty());

        // Once the stored Spec reads again (F5, dropping the edit once asked), saving works.
        RecordingQuestions questions;
        questions.unsavedAnswers = {Questions::Unsaved::discard};
        m_backend->clearScripts();
        m_backend->reply(kGetGoods, project(kDemoSpec));
        tab->topicList()->setFocus();
        QTRY_VERIFY(tab->topicList()->hasFocus());
        QTest::keyClick(tab->topicList(), Qt::Key_F5);
        QTRY_VERIFY(c->readOk);
        QCOMPARE(questions.unsavedAsked, 1);
        QVERIFY(tab->errorText()->text().isEmpty());
        QCOMPARE(c->questionnaire.topics->size(), 2);
        tab->aweController()->onSaveDue();
        QTRY_COMPARE(m_backend->requests(kSetGoodsStr).size(), size_t(1));
        QCOMPARE(savedSpec(), c->questionnaire.encode());
    }

    // A project that could not be loaded is not saved over either.
    void loadFailure()
    {
        qshop::GetGoodsResp missing;
        missing.set_code(4);
        missing.set_msg("项目不存在");
        m_backend->reply(kGetGoods, missing);
        m_page = std::make_unique<GoodsInfoPage>(QStringLiteral("40"), QString());
        m_page->resize(1560, 820);
        m_page->show();
        m_page->infoController()->onTabTap(1);
        auto *tab = m_page->findChild<ProdAwePage *>();
        QTRY_COMPARE(m_backend->requests(kGetGoods).size(), size_t(2));
        QTRY_COMPARE(m_env->loading.lastText("toast"), QStringLiteral("获取数据失败:(4)项目不存在"));
        QVERIFY(!tab->aweController()->questionnaire.topics);
        tab->aweController()->onAddTopic();
        tab->aweController()->onSaveDue();
        QTRY_VERIFY(!m_env->loading.texts("error").isEmpty());
        QVERIFY(m_backend->requests(kSetGoodsStr).empty());
    }

    void withoutTheRight()
    {
        runTask(m_env->session->login(quser::Profile(), tokenFor(5)));
        Session::to().setAcl(QelAcl::make({QelMods::goodsBase}));
        ProdAwePage *tab = openTab(kDemoSpec);
        QVERIFY(!tab->allowed());
        QVERIFY(!tab->aweController());
        QVERIFY(!tab->topicList());
        QVERIFY(tab->appBar()->isVisible());
        QTest::qWait(50);
        QCOMPARE(m_backend->requests(kGetGoods).size(), size_t(1));
        // The right itself, or the projects' group right, grants it.
        for (const QelMods mod : {QelMods::goodsSpec, QelMods::goods}) {
            Session::to().setAcl(QelAcl::make({mod}));
            m_page.reset();
            m_backend->clearScripts();
            ProdAwePage *granted = openTab(kDemoSpec);
            QVERIFY(granted->allowed());
            QCOMPARE(labels(granted->topicList()).size(), 2);
        }
    }

    void darkTheme()
    {
        AppTheme::instance().apply(AppTheme::dark());
        ProdAwePage *tab = openTab(kDemoSpec);
        tab->aweController()->onTopicTap(1);
        tab->aweController()->onQuestTap(1);
        QTest::qWait(50);
        saveShot(m_page.get(), "goods-awe-dark");
        QVERIFY(tab->questPanel()->isVisible());
    }
};

QEL_TEST_MAIN(TestGoodsAwe)
#include "tst_goods_awe.moc"
