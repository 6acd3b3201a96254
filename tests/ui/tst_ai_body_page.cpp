// The symptom library screen: the body map's views and marks, the mark geometry, and the page's
// columns over its controller, against the fake backend.
#include "components/awe_bar_list_view.h"
#include "components/awe_edit_widget.h"
#include "components/awe_view_widget.h"
#include "controls/surface_button.h"
#include "controls/text_widget.h"
#include "pages/ai/ai_awe_pane.h"
#include "pages/ai/ai_awes_column.h"
#include "pages/ai/ai_body_map_widget.h"
#include "pages/ai/ai_body_marks.h"
#include "pages/ai/ai_body_page.h"
#include "pages/ai/ai_body_picture.h"
#include "pages/ai/ai_mark_widget.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "ui/app_theme.h"

#include <QSvgRenderer>
#include <QtTest>

namespace {

const std::string kGetCards = "/quser.Card/GetCards";

quser::CardInfo card(qint64 id, qint64 btp, const std::string &body)
{
    quser::CardInfo c;
    c.set_id(id);
    c.set_tp(1);
    c.set_btp(btp);
    c.set_title("x");
    c.set_body(body);
    return c;
}

const char *kLibrary = R"([{"id":"1","tp":0,"awes":[{"id":"1","tp":0,"title":"持续多久了","opts":[{"op":"0","title":"一天以内"},{"op":"1","title":"一周以内","ex":"2"}]},{"id":"2","tp":1,"title":"体温","unit":"℃","range":"36-37.3"},{"id":"3","tp":2,"title":"其他伴随症状"}]},{"id":"2","tp":1,"awes":[{"id":"1","tp":3,"title":"检查单照片"}],"filter":{"age":"18-"}}])";

} // namespace

class TestAiBodyPage : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<TestEnv> m_env;

    std::unique_ptr<AiBodyPage> openPage(QList<quser::CardInfo> cards = {})
    {
        quser::GetCardsResp resp;
        for (const auto &c : cards)
            *resp.add_data() = c;
        if (cards.isEmpty())
            resp.set_code(4);
        m_backend->reply(kGetCards, resp);
        auto page = std::make_unique<AiBodyPage>();
        page->resize(1340, 800);
        page->show();
        [&] { QTRY_COMPARE_WITH_TIMEOUT(m_backend->requests(kGetCards).size(), size_t(1), 10000); }();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(m_env->loading.events.size() >= 2 && !Loading::inputBlocked(), 10000); }();
        return page;
    }

    static void tap(QWidget *w)
    {
        QVERIFY(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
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
    void cleanup() { m_env.reset(); }

    void shots()
    {
        auto page = openPage({card(5, 101, kLibrary)});
        AiBodyMapWidget *map = page->map();
        saveShot(page.get(), "ai-body-empty");
        tap(map->mark(QStringLiteral("左臂"))->label());
        saveShot(page.get(), "ai-body-whole-male");
        map->onToggleSex();
        saveShot(page.get(), "ai-body-whole-female");
        tap(map->mark(QStringLiteral("头部"))->label());
        saveShot(page.get(), "ai-body-head-left");
        map->onTurnHead();
        saveShot(page.get(), "ai-body-head-right");
        page->bodyController()->goZone(2);
        for (int roll : {0, 1, 2, 3}) {
            map->onRoll(roll);
            saveShot(page.get(), QStringLiteral("ai-body-trunk-%1").arg(roll));
        }
    }
};

QEL_TEST_MAIN(TestAiBodyPage)
#include "tst_ai_body_page.moc"
