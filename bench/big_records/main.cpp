// bench_big_records [--answers N] [--questions N] [--body N] [--acl N] [--template MB] [--only SCREEN]
//
// Opens screens offscreen over the fake backend with very large records, one after the other:
//   card      the health-card page, a card of N answered questions (30,000)
//   requ      the application detail, a questionnaire of N questions (16,000)
//   body      the project editor, a description of N characters (650,000), then 20 keys typed at
//             its end
//   acl       the permission editor, a rights string of N characters (1,000,000)
//   staff     the staff list, one member with that rights string among 20
//   template  the checkup templates, a template of N MB (9)
// Each screen is opened first with a small record (10 questions, 100 characters, 1 KB): what the
// screen costs by itself, and its first use (fonts, modules) kept out of the large record's figures.
// For each: the longest time the interface thread went without coming back to its event loop (the
// largest gap between ticks of a 1 ms timer, less the tick; and the most processor time the thread
// spent between two ticks, which the machine's other work does not stretch), how long until the
// record was shown whole (its last entry laid out; the list then scrolled to it and painted), and
// the resident memory before the page was made, while it was shown, and 1.5 s after it went.
#include "components/awe_bar_list_model.h"
#include "components/awe_bar_list_view.h"
#include "components/awe_show_list.h"
#include "controls/markdown_text_input.h"
#include "controls/markdown_view.h"
#include "controls/text_widget.h"
#include "pages/actor/actor_acl_page.h"
#include "pages/actor/actor_index_page.h"
#include "pages/actor/actor_list_view.h"
#include "pages/ai/ai_awes_column.h"
#include "pages/ai/ai_check_page.h"
#include "pages/goods/goods_info_controller.h"
#include "pages/goods/goods_info_page.h"
#include "pages/goods/prod_base_page.h"
#include "pages/requ/requ_info_page.h"
#include "pages/user/user_card_page.h"
#include "support/card_fixtures.h"
#include "support/requ_pages.h"
#include "support/test_env.h"

#include "qcata.pb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <time.h>

namespace {

int argValue(const QStringList &args, const QString &name, int fallback)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
}

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The longest the interface thread spent away from its event loop: a 1 ms timer notes each tick,
// and a tick that comes late was kept waiting by whatever ran before it. Both the wall time of the
// longest gap and the longest processor time the thread spent between two ticks (what the machine's
// other work does not stretch) are kept.
class StallWatch : public QObject {
public:
    StallWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const qint64 cpu = threadCpuNs();
            m_worst = std::max(m_worst, now - m_last);
            m_worstCpu = std::max(m_worstCpu, cpu - m_lastCpu);
            m_last = now;
            m_lastCpu = cpu;
        });
        m_clock.start();
        m_timer.start();
    }
    void reset()
    {
        m_last = m_clock.nsecsElapsed();
        m_lastCpu = threadCpuNs();
        m_worst = 0;
        m_worstCpu = 0;
    }
    // Milliseconds, the tick itself taken off; the time since the last tick counts too.
    double worstMs() const
    {
        const qint64 open = m_clock.nsecsElapsed() - m_last;
        return std::max(0.0, double(std::max(m_worst, open)) / 1e6 - 1.0);
    }
    double worstCpuMs() const { return double(std::max(m_worstCpu, threadCpuNs() - m_lastCpu)) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    qint64 m_worst = 0;
    qint64 m_worstCpu = 0;
};

// Lets the event loop run until done() holds (or limitMs passes); false on the limit.
bool spinUntil(const std::function<bool()> &done, int limitMs = 120000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void spinFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Figures {
    QString name;
    QString what;
    double shownMs = 0;
    double worstMs = 0;
    double worstCpuMs = 0;
    double before = 0, during = 0, after = 0;
    QString extra;
};

// Runs one screen: make() shows it, whole() tells when the record is shown whole, last() scrolls to
// the last entry and tells whether it is in view, further() does more on the screen (typing).
Figures measure(const QString &name, const QString &what, StallWatch &watch, TestEnv &env,
                const std::function<std::unique_ptr<QWidget>()> &make, const std::function<bool(QWidget *)> &whole,
                const std::function<bool(QWidget *)> &last = {}, const std::function<QString(QWidget *)> &further = {})
{
    Figures f;
    f.name = name;
    f.what = what;
    spinFor(300);
    f.before = residentMb();
    QElapsedTimer t;
    watch.reset();
    t.start();
    std::unique_ptr<QWidget> page = make();
    page->resize(1600, 900);
    page->show();
    const bool shown = spinUntil([&] { return whole(page.get()); });
    if (last && shown)
        spinUntil([&] { return last(page.get()); }, 60000);
    f.shownMs = double(t.nsecsElapsed()) / 1e6;
    // One frame with the last entry in view.
    QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);
    page->render(&frame);
    spinFor(200);
    f.worstMs = watch.worstMs();
    f.worstCpuMs = watch.worstCpuMs();
    if (!shown)
        f.extra = QStringLiteral("NOT SHOWN WHOLE: ") + env.loading.lastText(QStringLiteral("error")).left(120);
    if (further)
        f.extra += further(page.get());
    f.during = residentMb();
    page.reset();
    spinFor(1500);
    f.after = residentMb();
    return f;
}

bool lastInView(QListView *list)
{
    const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
    if (!last.isValid())
        return false;
    list->scrollTo(last, QAbstractItemView::PositionAtBottom);
    QCoreApplication::processEvents();
    const QRect r = list->visualRect(last);
    return r.isValid() && list->viewport()->rect().intersects(r);
}

bool laidOut(QListView *list, int rows)
{
    if (!list || list->model()->rowCount() != rows)
        return false;
    return list->visualRect(list->model()->index(rows - 1, 0)).isValid();
}

// Questions of every kind, as a card or a questionnaire holds them; every 50th text answer is long
// and every 40th question a picture answer of 1-5 pictures.
std::string questions(int n)
{
    std::string out = "[";
    const std::string longText(2000, 'x');
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            out += ",";
        const std::string id = "\"id\":\"" + std::to_string(i) + "\"";
        switch (i % 4) {
        case 0:
            out += "{" + id + ",\"tp\":0,\"title\":\"是否吸烟" + std::to_string(i) +
                   "\",\"data\":\"否\",\"opts\":[{\"op\":\"0\",\"title\":\"是\"},{\"op\":\"1\",\"title\":\"否\"}]}";
            break;
        case 1:
            out += "{" + id + ",\"tp\":1,\"title\":\"空腹血糖\",\"data\":5.6,\"unit\":\"mmol/L\",\"range\":\"3.9-6.1\"}";
            break;
        case 2:
            out += "{" + id + ",\"tp\":2,\"title\":\"既往病史\",\"data\":\"" +
                   (i % 50 == 2 ? longText : std::string("高血压五年，规律服药，血压控制良好。")) + "\"}";
            break;
        default:
            if (i % 40 == 3) {
                out += "{" + id + ",\"tp\":3,\"title\":\"舌苔照片\",\"data\":[";
                for (int k = 0; k <= (i / 40) % 5; ++k)
                    out += std::string(k ? "," : "") + "{\"file\":\"p" + std::to_string(i) + "-" + std::to_string(k) +
                           ".jpg\"}";
                out += "]}";
            } else {
                out += "{" + id + ",\"tp\":0,\"title\":\"饮酒\",\"data\":\"偶尔\"}";
            }
        }
    }
    return out + "]";
}

std::string markdownBody(int chars)
{
    QString text;
    int n = 0;
    while (text.size() < chars) {
        text += QStringLiteral("## 第%1节 说明\n\n申请人须为本市户籍的慢病患者，**每人一次**，材料见下。\n\n"
                               "* 身份证复印件\n* 近三个月病历\n\n> 审核约需三个工作日。\n\n")
                    .arg(++n);
    }
    text.truncate(chars);
    return text.toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int answers = argValue(args, QStringLiteral("--answers"), 30000);
    const int dueQuestions = argValue(args, QStringLiteral("--questions"), 16000);
    const int bodyChars = argValue(args, QStringLiteral("--body"), 650000);
    const int aclChars = argValue(args, QStringLiteral("--acl"), 1000000);
    const int templateMb = argValue(args, QStringLiteral("--template"), 9);
    const qsizetype onlyAt = args.indexOf(QStringLiteral("--only"));
    const QString only = onlyAt >= 0 && onlyAt + 1 < args.size() ? args.at(onlyAt + 1) : QString();

    FakeBackend backend;
    TestEnv env(&backend);
    signInStaff(env, 0, QStringLiteral("1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1"));
    StallWatch watch;

    // Each screen: the backend scripted with a record of the given size, the screen shown, measured.
    struct Screen {
        const char *name;
        int large;
        int small;
        std::function<Figures(int size)> run;
    };
    QList<Screen> screens;

    screens << Screen{"card", answers, 10, [&](int n) {
                          quser::GetCardResp resp;
                          resp.set_code(0);
                          quser::CardInfo *card = resp.mutable_data();
                          card->set_id(57);
                          card->set_btp(1);
                          card->set_title("体检记录");
                          card->set_author("王医生");
                          card->set_body(questions(n));
                          backend.reply("/quser.Card/GetCard", resp);
                          const QString what = QStringLiteral("health card, %1 answers, %2 MB")
                                                   .arg(n)
                                                   .arg(double(card->body().size()) / 1e6, 0, 'f', 1);
                          resp.Clear();
                          return measure(
                              QStringLiteral("card"), what, watch, env,
                              [] { return std::make_unique<UserCardPage>(QVariantMap{{"id", 57}}, 7); },
                              [&](QWidget *w) { return laidOut(static_cast<UserCardPage *>(w)->answers(), n); },
                              [](QWidget *w) { return lastInView(static_cast<UserCardPage *>(w)->answers()); });
                      }};

    screens << Screen{"requ", dueQuestions, 10, [&](int n) {
                          qcart::RequInfo requ = sampleRequ(1);
                          const std::string lib = questions(n);
                          requ.set_due(R"({"user":{"uid":9,"nick":"阿明","gender":1,"birth":600000000,"name":"王明"},"lib":)" +
                                       lib + "}");
                          qcart::GetActLogResp log;
                          log.add_data()->set_next(1);
                          backend.reply("/qcart.Oxdo/GetActLog", log);
                          QList<quser::CardInfo> cards;
                          for (int i = 0; i < 3; ++i)
                              cards << cardInfo(100 + i, 0, i, "健康卡" + std::to_string(i), "[]");
                          backend.reply("/quser.Card/GetCards", cardsReply(cards));
                          return measure(
                              QStringLiteral("requ"),
                              QStringLiteral("application detail, %1 questions, %2 MB")
                                  .arg(n)
                                  .arg(double(lib.size()) / 1e6, 0, 'f', 1),
                              watch, env,
                              [&] {
                                  return std::make_unique<RequInfoPage>(QVariantMap{{"requ", QVariant::fromValue(requ)}});
                              },
                              [&](QWidget *w) { return laidOut(static_cast<RequInfoPage *>(w)->answers(), n); },
                              [](QWidget *w) { return lastInView(static_cast<RequInfoPage *>(w)->answers()); });
                      }};

    screens << Screen{"body", bodyChars, 100, [&](int n) {
                          qshop::GetGoodsResp goods;
                          goods.set_code(0);
                          qshop::GoodsInfo *g = goods.mutable_data();
                          g->set_id(12);
                          g->set_sid(0);
                          g->set_tp(2);
                          g->set_alias("慢病用药援助计划");
                          g->set_body(markdownBody(n));
                          backend.reply("/qshop.Goods/GetGoods", goods);
                          backend.reply("/qcata.Mio/GetPrefix", qcata::GetPrefixResp());
                          return measure(
                              QStringLiteral("body"), QStringLiteral("project description, %1 characters").arg(n),
                              watch, env, [] { return std::make_unique<GoodsInfoPage>(QStringLiteral("12"), QString()); },
                              [&](QWidget *w) {
                                  auto *page = static_cast<GoodsInfoPage *>(w);
                                  return page->infoController()->prod.id() == 12 && page->basePage() &&
                                         !page->basePage()->bodyInput()->isLoading() &&
                                         page->basePage()->bodyInput()->editor()->toPlainText().size() == n &&
                                         !page->basePage()->previewView()->isRendering() &&
                                         !page->basePage()->previewView()->document()->isEmpty();
                              },
                              {},
                              [&](QWidget *w) {
                                  // Typing at the end of the text: each key, and the preview settling after them.
                                  auto *page = static_cast<GoodsInfoPage *>(w);
                                  QPlainTextEdit *edit = page->basePage()->bodyInput()->editor();
                                  edit->setFocus();
                                  edit->moveCursor(QTextCursor::End);
                                  spinFor(300);
                                  watch.reset();
                                  for (int i = 0; i < 20; ++i) {
                                      QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
                                      QCoreApplication::sendEvent(edit, &press);
                                      QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
                                      QCoreApplication::sendEvent(edit, &release);
                                      spinFor(30);
                                  }
                                  spinUntil([&] { return !page->basePage()->previewView()->isRendering(); });
                                  return QStringLiteral("typing 20 keys: longest %1 ms (processor %2 ms)")
                                      .arg(watch.worstMs(), 0, 'f', 1)
                                      .arg(watch.worstCpuMs(), 0, 'f', 1);
                              });
                      }};

    const auto actorWith = [](int n) {
        qshop::ActorItem actor;
        actor.set_id(3);
        actor.set_uid(8);
        actor.set_nick("小李");
        actor.set_acct("13900000008");
        std::string acl;
        acl.reserve(size_t(n));
        while (acl.size() < size_t(n))
            acl += "1:";
        acl.resize(size_t(n));
        actor.set_acl(acl);
        return actor;
    };
    screens << Screen{"acl", aclChars, 100, [&](int n) {
                          const qshop::ActorItem actor = actorWith(n);
                          return measure(
                              QStringLiteral("acl"), QStringLiteral("permission editor, rights string of %1 characters").arg(n),
                              watch, env,
                              [&] { return std::make_unique<ActorAclPage>(QVariantMap{{"actor", QVariant::fromValue(actor)}}); },
                              [](QWidget *w) {
                                  auto *warning = w->findChild<TextWidget *>(QStringLiteral("aclWarning"));
                                  return warning && !warning->text().isEmpty() && warning->isVisible();
                              });
                      }};
    screens << Screen{"staff", aclChars, 100, [&](int n) {
                          qshop::GetActorsResp staff;
                          staff.set_code(0);
                          for (int i = 0; i < 20; ++i) {
                              qshop::ActorItem *a = staff.add_data();
                              *a = actorWith(i == 0 ? n : 31);
                              a->set_id(i + 1);
                          }
                          backend.reply("/qshop.Shop/GetActors", staff);
                          return measure(
                              QStringLiteral("staff"), QStringLiteral("staff list, one rights string of %1 characters").arg(n),
                              watch, env, [] { return std::make_unique<ActorIndexPage>(); },
                              [](QWidget *w) {
                                  auto *list = w->findChild<ActorListView *>();
                                  return list && list->model()->rowCount() == 20;
                              });
                      }};

    // The size of a template is given in MB; about 125 bytes a question.
    screens << Screen{"template", templateMb * 1000 * 1000, 1000, [&](int bytes) {
                          const int n = std::max(1, bytes / 125);
                          const std::string body = questions(n);
                          QList<quser::CardInfo> tpls{cardInfo(1, 2, 0, "血常规", body), cardInfo(2, 2, 0, "肝功能", "[]")};
                          backend.reply("/quser.Card/GetCards", cardsReply(tpls));
                          return measure(
                              QStringLiteral("template"),
                              QStringLiteral("checkup template, %1 questions, %2 MB")
                                  .arg(n)
                                  .arg(double(body.size()) / 1e6, 0, 'f', 1),
                              watch, env, [] { return std::make_unique<AiCheckPage>(); },
                              [n](QWidget *w) { return laidOut(static_cast<AiCheckPage *>(w)->awesColumn()->list(), n); },
                              [](QWidget *w) { return lastInView(static_cast<AiCheckPage *>(w)->awesColumn()->list()); });
                      }};

    // Each screen first with a small record: what the screen costs by itself, and its first-use
    // costs (fonts, modules) out of the large record's figures.
    QList<Figures> all;
    for (const Screen &screen : screens) {
        if (!only.isEmpty() && only != QLatin1String(screen.name))
            continue;
        all << screen.run(screen.small);
        backend.clearScripts();
        all << screen.run(screen.large);
        backend.clearScripts();
    }

    std::printf("\n%-9s %-52s %9s %11s %11s %8s %8s %8s\n", "screen", "record", "shown ms", "longest ms",
                "processor", "RSS MB", "shown", "after");
    for (const Figures &f : all) {
        std::printf("%-9s %-52s %9.0f %11.1f %11.1f %8.0f %8.0f %8.0f  %s\n", qPrintable(f.name), qPrintable(f.what),
                    f.shownMs, f.worstMs, f.worstCpuMs, f.before, f.during, f.after, qPrintable(f.extra));
    }
    return 0;
}
