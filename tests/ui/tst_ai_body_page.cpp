// The symptom library screen: the body map's views and marks, the mark geometry, and the page's
// columns over its controller, against the fake backend.
#include "components/awe_bar_list_view.h"
#include "components/awe_edit_widget.h"
#include "components/awe_view_widget.h"
#include "controls/surface_button.h"
#include "controls/text_field.h"
#include "controls/text_widget.h"
#include "controls/title_input_widget.h"
#include "pages/ai/ai_awe_pane.h"
#include "pages/ai/ai_awes_column.h"
#include "pages/ai/ai_body_map_widget.h"
#include "pages/ai/ai_body_marks.h"
#include "pages/ai/ai_body_page.h"
#include "pages/ai/ai_body_picture.h"
#include "pages/ai/ai_mark_widget.h"
#include "support/card_fixtures.h"
#include "support/recording_dialogs.h"
#include "support/screenshot.h"
#include "support/show_page.h"
#include "support/test_env.h"
#include "i18n/translation.h"
#include "ui/app_theme.h"

#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QtTest>

namespace {

// RPC paths whose requests the tests script and count.
const std::string kGetCards = "/quser.Card/GetCards";
const std::string kSetCard = "/quser.Card/SetCard";

// A card for part code btp (101 is the left arm) whose body is the library JSON.
quser::CardInfo card(qint64 id, qint64 btp, const std::string &body)
{
    return cardInfo(id, 1, btp, "x", body);
}

// Two topics: the first holds three questions of kinds 0, 1 and 2; the second holds one kind 3
// question and an age filter.
const char *kLibrary = R"([{"id":"1","tp":0,"awes":[{"id":"1","tp":0,"title":"持续多久了","opts":[{"op":"0","title":"一天以内"},{"op":"1","title":"一周以内","ex":"2"}]},{"id":"2","tp":1,"title":"体温","unit":"℃","range":"36-37.3"},{"id":"3","tp":2,"title":"其他伴随症状"}]},{"id":"2","tp":1,"awes":[{"id":"1","tp":3,"title":"检查单照片"}],"filter":{"age":"18-"}}])";

} // namespace

class TestAiBodyPage : public QObject {
    Q_OBJECT
private:
    // The backend lives for the whole test case; the environment over it is made anew for each
    // test.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<TestEnv> m_env;

    std::unique_ptr<AiBodyPage> openPage(QList<quser::CardInfo> cards = {})
    {
        // The reply is scripted before the page exists, since the page asks for cards once it is
        // shown.
        m_backend->reply(kGetCards, cardsReply(cards));
        auto page = std::make_unique<AiBodyPage>();
        page->resize(1354, 780);
        page->show();
        // QTRY macros return on failure, which only compiles in a void function, hence the lambdas
        // inside a function that returns the page.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(m_backend->requests(kGetCards).size(), size_t(1), 10000); }();
        // At least two loading events and unblocked input mean the first load has finished.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(m_env->loading.events.size() >= 2 && !Loading::inputBlocked(), 10000); }();
        return page;
    }

    static void tap(QWidget *w)
    {
        QVERIFY(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    // Brings the map to a view: "male", "female", "head", "head_back", "trunk0" .. "trunk3".
    static void showView(AiBodyPage &page, const QString &view)
    {
        AiBodyController *c = page.bodyController();
        AiBodyMapWidget *map = page.map();
        // The view name picks the zone: "head…" is 1, "trunk…" is 2, the rest 0; "trunk3" gives
        // zone 2 and roll 3.
        const int zone = view.startsWith("head") ? 1 : view.startsWith("trunk") ? 2 : 0;
        if (c->zone != zone)
            c->goZone(zone);
        // The sex and head toggles flip state, so they are pressed only when the map shows the
        // other side.
        if (zone == 0 && map->female() != (view == "female"))
            map->onToggleSex();
        if (zone == 1 && map->back() != (view == "head_back"))
            map->onTurnHead();
        if (zone == 2)
            map->onRoll(view.right(1).toInt());
    }

    // Every view's marks, as their pictures show them.
    static QStringList allViews()
    {
        return {"male", "female", "head", "head_back", "trunk0", "trunk1", "trunk2", "trunk3"};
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

    // Each label chooses its code or opens its view.
    void marksChooseTheirParts_data()
    {
        QTest::addColumn<QString>("view");
        // Entries are separated by spaces; "左臂=101" chooses code 101 and "头部>1" opens zone 1.
        QTest::addColumn<QString>("marks"); // label=code, or label>zone
        QTest::newRow("male") << "male" << "头部>1 左臂=101 右臂=102 上身>2 生殖=105 左腿=103 右腿=104";
        QTest::newRow("female") << "female" << "头部>1 左臂=101 右臂=102 上身>2 生殖=106 左腿=103 右腿=104";
        QTest::newRow("head, left profile")
            << "head"
            << "左顶部=201 左耳后=203 左枕部=205 左耳=207 左肌三角=209 左颈三角=211 左锁骨上三角=213 "
               "左颈动脉三角=215 左颊部=217 左颌下三角=219 左下颌=221 口唇=223 鼻子=224 左眼=225 左前额=227 "
               "左颞部=229";
        QTest::newRow("head, right profile")
            << "head_back"
            << "右顶部=202 右耳后=204 右枕部=206 右耳=208 右肌三角=210 右颈三角=212 右锁骨上三角=214 "
               "右颈动脉三角=216 右颊部=218 右颌下三角=220 右下颌=222 口唇=223 鼻子=224 右眼=226 右前额=228 "
               "右颞部=230";
        QTest::newRow("trunk, front")
            << "trunk0"
            << "锁骨左上窝=301 锁骨右上窝=302 锁骨中线左侧=303 锁骨中线右侧=304 胸骨线左侧=305 胸骨线右侧=306 "
               "前正中区=307 上腹区=308 左上腹=309 右上腹=310 左侧腹=311 右侧腹=312 左下腹=313 右下腹=314 "
               "下腹区=315 左腹股沟=316 右腹股沟=317 脐周=318 剑突下=319";
        QTest::newRow("trunk, left side") << "trunk1" << "左腋后=351 左髋部=353 左腋中=355 左腋前=357";
        QTest::newRow("trunk, back")
            << "trunk2"
            << "颈椎=320 腰椎=321 胸椎=322 左肩胛上区=331 右肩胛上区=332 左肩胛区=333 右肩胛区=334 "
               "左肩胛下区=335 右肩胛下区=336 左肩胛区间=337 右肩胛区间=338";
        QTest::newRow("trunk, right side") << "trunk3" << "右腋后=352 右髋部=354 右腋中=356 右腋前=358";
    }
    void marksChooseTheirParts()
    {
        QFETCH(QString, view);
        QFETCH(QString, marks);
        auto page = openPage();
        AiBodyController *c = page->bodyController();
        QStringList expected;
        // Labels in the order the data lists them, which must match the order of the map's marks.
        for (const QString &entry : marks.split(' '))
            expected << entry.split(QRegularExpression("[=>]")).first();
        showView(*page, view);
        QStringList shown;
        for (AiMarkWidget *mark : page->map()->marks())
            shown << mark->mark().label;
        QCOMPARE(shown, expected);
        for (const QString &entry : marks.split(' ')) {
            const bool opens = entry.contains('>');
            const QStringList parts = entry.split(QRegularExpression("[=>]"));
            // A tap may change the zone, so the view is restored before every mark.
            showView(*page, view);
            AiMarkWidget *mark = page->map()->mark(parts.at(0));
            QVERIFY2(mark, qPrintable(entry));
            // -1 lets the test tell whether the tap chose a code.
            c->code = -1;
            tap(mark->label());
            if (opens) {
                // A mark that opens a view moves to its zone and chooses no part.
                QCOMPARE(c->zone, parts.at(1).toInt());
                QCOMPARE(c->code, -1);
            } else {
                QCOMPARE(c->code, parts.at(1).toInt());
                // No cards were scripted, so a chosen part has no topics.
                QVERIFY(c->topics.isEmpty());
            }
        }
    }

    void theGenitalsMarkFollowsTheFigure()
    {
        auto page = openPage();
        AiBodyMapWidget *map = page->map();
        // The male figure's mark chooses 105; the female one 106.
        QCOMPARE(map->mark("生殖")->mark().code, 105);
        tap(page->findChild<QWidget *>("ai_sex_toggle"));
        QVERIFY(map->female());
        QCOMPARE(map->picture()->picture(), ai_body::figurePicture(true));
        tap(map->mark("生殖")->label());
        QCOMPARE(page->bodyController()->code, 106);
        QCOMPARE(page->findChild<TextWidget *>("ai_topic_title")->text(), QStringLiteral("部位:[女性生殖]"));
        // Choosing a part keeps the figure.
        QVERIFY(map->female());
        tap(page->findChild<QWidget *>("ai_sex_toggle"));
        tap(map->mark("生殖")->label());
        QCOMPARE(page->bodyController()->code, 105);
    }

    void turningTheTrunk_data()
    {
        // Each press turns by a fixed step modulo 4: r adds 1, l adds 3, m adds 2, so "rm" ends at
        // 3 and "llll" back at 0.
        QTest::addColumn<QString>("presses"); // l, m, r: the left, middle and right turn buttons
        QTest::addColumn<int>("roll");
        QTest::addColumn<int>("firstCode");
        QTest::newRow("front") << "" << 0 << 301;
        QTest::newRow("right once") << "r" << 1 << 351;
        QTest::newRow("right three times shows the right side") << "rrr" << 3 << 352;
        QTest::newRow("middle shows the back") << "m" << 2 << 320;
        QTest::newRow("left from the front") << "l" << 3 << 352;
        QTest::newRow("middle twice") << "mm" << 0 << 301;
        QTest::newRow("around the other way") << "llll" << 0 << 301;
        QTest::newRow("middle from the left side") << "rm" << 3 << 352;
    }
    void turningTheTrunk()
    {
        QFETCH(QString, presses);
        QFETCH(int, roll);
        QFETCH(int, firstCode);
        auto page = openPage();
        tap(page->map()->mark("上身")->label());
        QCOMPARE(page->map()->zone(), 2);
        for (const QChar press : presses) {
            const QString name = press == 'l' ? "ai_roll_left" : press == 'm' ? "ai_roll" : "ai_roll_right";
            tap(page->findChild<QWidget *>(name));
        }
        QCOMPARE(page->map()->roll(), roll);
        // The first mark's code names the view: 301 front, 351 left side, 320 back, 352 right
        // side.
        QCOMPARE(page->map()->marks().first()->mark().code, firstCode);
        QCOMPARE(page->map()->picture()->picture(), ai_body::trunkPicture(roll));
        // Only roll 3, the right side, is drawn mirrored.
        QCOMPARE(page->map()->picture()->mirrored(), roll == 3);
    }

    void turnArithmetic()
    {
        for (int roll = 0; roll < 4; ++roll) {
            // The three turns are +3, +2 and +1 modulo 4, checked for every roll.
            QCOMPARE(ai_body::rollLeft(roll), (roll + 3) % 4);
            QCOMPARE(ai_body::rollAround(roll), (roll + 2) % 4);
            QCOMPARE(ai_body::rollRight(roll), (roll + 1) % 4);
        }
    }

    void viewStatesStartOverOnEachVisit()
    {
        auto page = openPage();
        AiBodyMapWidget *map = page->map();
        // Female figure, then the head turned to its back, which shows 202 first and a mirrored
        // picture.
        map->onToggleSex();
        tap(map->mark("头部")->label());
        tap(page->findChild<QWidget *>("ai_head_turn"));
        QVERIFY(map->back());
        QCOMPARE(map->marks().first()->mark().code, 202);
        QVERIFY(map->picture()->mirrored());
        // Leaving the zone resets the figure to male and, on the next visit, the head to its front
        // (201).
        tap(page->findChild<QWidget *>("ai_map_back"));
        QCOMPARE(page->bodyController()->zone, 0);
        QVERIFY(!map->female());
        tap(map->mark("头部")->label());
        QVERIFY(!map->back());
        QCOMPARE(map->marks().first()->mark().code, 201);
    }

    void escapeLeavesTheHeadAndTrunk()
    {
        auto page = openPage();
        AiBodyMapWidget *map = page->map();
        tap(map->mark("上身")->label());
        QCOMPARE(map->zone(), 2);
        // Escape on a focused label in the trunk returns to the whole body (zone 0).
        map->marks().first()->label()->setFocus();
        QTest::keyClick(map->marks().first()->label(), Qt::Key_Escape);
        QCOMPARE(page->bodyController()->zone, 0);
        // Enter on a focused label chooses its part.
        AiMarkWidget *arm = map->mark("左臂");
        arm->label()->setFocus();
        QTest::keyClick(arm->label(), Qt::Key_Return);
        QTRY_COMPARE(page->bodyController()->code, 101);
    }

    // The leader line runs corner to corner of its box, between the dot and the label's inner side;
    // labels stay inside the picture area.
    void markGeometry()
    {
        auto page = openPage();
        for (const QString &view : allViews()) {
            showView(*page, view);
            for (AiMarkWidget *widget : page->map()->marks()) {
                const AiMark &mark = widget->mark();
                const AiMarkGeometry &g = widget->geometryInArea();
                const QString what = view + " " + mark.label;
                const QLineF line = g.line;
                // The line spans exactly lineWidth across and lineHeight (0 when absent) down.
                QCOMPARE(qAbs(line.dx()), qreal(mark.lineWidth));
                QCOMPARE(qAbs(line.dy()), qreal(mark.lineHeight.value_or(0)));
                // The dot faces the body: right of a label anchored left, left of one anchored right.
                QVERIFY2(mark.anchorLeft ? g.dot.x() > g.label.right() : g.dot.x() < g.label.left(), qPrintable(what));
                if (mark.lineHeight) {
                    // The dot is below the label's centre exactly when the label sits above it.
                    QCOMPARE(g.dot.y() > g.label.center().y(), mark.labelAbove);
                    const QPointF left = line.p1().x() < line.p2().x() ? line.p1() : line.p2();
                    const QPointF right = line.p1().x() < line.p2().x() ? line.p2() : line.p1();
                    if (mark.lineWidth > 0)
                        QVERIFY2((left.y() > right.y()) == (mark.anchorLeft != mark.labelAbove), qPrintable(what));
                } else {
                    // Without lineHeight the line is flat and the dot sits at the label's vertical
                    // centre.
                    QCOMPARE(line.dy(), qreal(0));
                    QCOMPARE(g.dot.y(), g.label.center().y());
                }
                const QRect label = widget->label()->geometry();
                // Labels stay within the map's kWidth and are 24 high.
                QVERIFY2(label.left() >= 0 && label.right() < AiBodyMapWidget::kWidth, qPrintable(what));
                QCOMPARE(label.height(), 24);
                // The mark stands at its top.
                QCOMPARE(g.bounds.top(), qreal(mark.top));
            }
        }
    }

    void markPositions_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QPointF>("dot");
        // Dots fall on half pixels for some marks, e.g. 217.5 for the left arm.
        QTest::newRow("left arm") << "male" << "左臂" << QPointF(217.5, 122);
        QTest::newRow("upper body, label below") << "male" << "上身" << QPointF(169.5, 162.5);
        QTest::newRow("left temple, label above") << "head" << "左颞部" << QPointF(137.5, 182);
        QTest::newRow("right temple, mirrored") << "head_back" << "右颞部" << QPointF(202.5, 182);
        QTest::newRow("navel") << "trunk0" << "脐周" << QPointF(170.5, 297);
        QTest::newRow("left midclavicular line, upright line") << "trunk0" << "锁骨中线左侧" << QPointF(217.5, 142);
        QTest::newRow("lumbar spine") << "trunk2" << "腰椎" << QPointF(169.5, 312.5);
        QTest::newRow("right hip") << "trunk3" << "右髋部" << QPointF(137.5, 372);
    }
    void markPositions()
    {
        QFETCH(QString, view);
        QFETCH(QString, label);
        QFETCH(QPointF, dot);
        auto page = openPage();
        showView(*page, view);
        AiMarkWidget *mark = page->map()->mark(label);
        QVERIFY(mark);
        QCOMPARE(mark->geometryInArea().dot, dot);
    }

    // Every dot lies on the body in its picture, clear of the background by its whole size.
    void everyDotPointsAtTheBody()
    {
        auto page = openPage();
        for (const QString &view : allViews()) {
            showView(*page, view);
            AiBodyPicture *picture = page->map()->picture();
            // The picture is drawn offscreen with the same mirroring and placement the widget
            // uses.
            QImage image(picture->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                QPainter p(&image);
                if (picture->mirrored()) {
                    p.translate(image.width(), 0);
                    p.scale(-1, 1);
                }
                QSvgRenderer(AiBodyPicture::themedSvg(picture->picture())).render(&p, picture->place());
            }
            for (AiMarkWidget *mark : page->map()->marks()) {
                const QPointF dot = mark->geometryInArea().dot;
                // The dot and points 3 pixels left, right, up and down must all be fully opaque.
                for (const QPointF offset : {QPointF(0, 0), QPointF(-3, 0), QPointF(3, 0), QPointF(0, -3), QPointF(0, 3)}) {
                    const QPoint at = (dot + offset).toPoint();
                    QVERIFY2(qAlpha(image.pixel(at)) == 255,
                             qPrintable(QStringLiteral("%1 %2 at %3,%4").arg(view, mark->mark().label).arg(at.x()).arg(at.y())));
                }
            }
        }
    }

    void columnsFollowTheChosenPart()
    {
        // One card for the left arm (101) holding the two-topic library.
        auto page = openPage({card(5, 101, kLibrary)});
        auto *title = page->findChild<TextWidget *>("ai_topic_title");
        QCOMPARE(title->text(), QStringLiteral("主题"));
        QVERIFY(page->awesColumn()->addButtons()->isHidden());
        QVERIFY(!page->awePane()->editor()->awe());

        tap(page->map()->mark("左臂")->label());
        QCOMPARE(title->text(), QStringLiteral("部位:[左臂]"));
        // Two topics; the second, kind 1, is labelled 分支#2, and the first topic is selected with
        // its first question.
        QCOMPARE(page->topicList()->barModel()->rows().size(), 2);
        QCOMPARE(page->topicList()->barModel()->rows().at(1).label, QStringLiteral("分支#2"));
        QCOMPARE(page->topicList()->barModel()->selected(), 0);
        AweBarListView *awes = page->awesColumn()->list();
        QCOMPARE(awes->barModel()->rows().size(), 3);
        QCOMPARE(awes->barModel()->selected(), 0);
        QVERIFY(page->awesColumn()->addButtons()->isVisible());
        QCOMPARE(page->awePane()->editor()->awe(), page->bodyController()->awe());
        QCOMPARE(page->awePane()->preview()->titleText()->text(), QStringLiteral("持续多久了"));

        // A click on the second topic's bar selects it and its first question.
        QTest::mouseClick(page->topicList()->viewport(), Qt::LeftButton, {},
                          page->topicList()->partRect(1, AweBarDelegate::Part::bar).center());
        QCOMPARE(page->bodyController()->topIndex, 1);
        // The second topic has one question, kind 3, whose preview shows a picture.
        QCOMPARE(awes->barModel()->rows().size(), 1);
        QCOMPARE(page->awePane()->preview()->picture() != nullptr, true);

        // The kind buttons add questions; the editor saves into the library.
        tap(page->findChild<QWidget *>("ai_add_awe_1"));
        QCOMPARE(awes->barModel()->rows().size(), 2);
        QCOMPARE(awes->barModel()->selected(), 1);
        AweEditWidget *editor = page->awePane()->editor();
        editor->titleInput()->setText(QStringLiteral("收缩压"));
        editor->unitInput()->setText(QStringLiteral("mmHg"));
        tap(editor->findChild<QWidget *>("awe_save"));
        QCOMPARE(page->bodyController()->awes().at(1).title, QStringLiteral("收缩压"));
        QCOMPARE(awes->barModel()->rows().at(1).label, QStringLiteral("收缩压"));
        QCOMPARE(page->awePane()->preview()->unitText()->text(), QStringLiteral("mmHg"));

        // Deleting the only topic of a part leaves no question column buttons.
        RecordingQuestions questions;
        // Leaving the left arm with unsaved edits asks once; the queued answer discards them.
        questions.unsavedAnswers.push_back(Questions::Unsaved::discard);
        tap(page->map()->mark("右臂")->label());
        QCOMPARE(questions.unsavedAsked, 1);
        // A new kind 0 topic on the right arm is labelled 主线#1.
        tap(page->findChild<QWidget *>("ai_add_topic_0"));
        QCOMPARE(page->topicList()->barModel()->rows().first().label, QStringLiteral("主线#1"));
        QVERIFY(page->awesColumn()->addButtons()->isVisible());
        QTest::mouseClick(page->topicList()->viewport(), Qt::LeftButton, {},
                          page->topicList()->partRect(0, AweBarDelegate::Part::remove).center());
        QVERIFY(page->topicList()->barModel()->rows().isEmpty());
        QVERIFY(page->awesColumn()->addButtons()->isHidden());
    }

    // What the question editor holds as typed is what every save stores: Ctrl+S and the title
    // bar's save, without its own "保存" pressed first.
    void aTypedQuestionIsStoredByEverySave_data()
    {
        QTest::addColumn<bool>("ctrlS");
        QTest::newRow("Ctrl+S") << true;
        QTest::newRow("the title bar's save") << false;
    }
    void aTypedQuestionIsStoredByEverySave()
    {
        QFETCH(bool, ctrlS);
        auto page = openPage({card(5, 101, kLibrary)});
        // The window must be active for the key presses below, Ctrl+S included, to reach the page.
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        tap(page->map()->mark("左臂")->label());
        tap(page->findChild<QWidget *>("ai_add_awe_1"));
        AweEditWidget *editor = page->awePane()->editor();
        // Focus, select all and type, so each field holds only the typed text.
        const auto type = [](TitleInputWidget *input, const QString &text) {
            input->field()->lineEdit()->setFocus();
            input->field()->lineEdit()->selectAll();
            typeText(input->field()->lineEdit(), text);
        };
        type(editor->titleInput(), QStringLiteral("收缩压"));
        type(editor->unitInput(), QStringLiteral("mmHg"));
        type(editor->rangeInput(), QStringLiteral("90-140"));
        QVERIFY(page->bodyController()->hasUnsavedChanges());
        // The list and the preview follow the typing.
        QCOMPARE(page->awesColumn()->list()->barModel()->rows().at(3).label, QStringLiteral("收缩压"));
        QCOMPARE(page->awePane()->preview()->unitText()->text(), QStringLiteral("mmHg"));
        if (ctrlS) {
            QTest::keyClick(editor->rangeInput()->field()->lineEdit(), Qt::Key_S, Qt::ControlModifier);
        } else {
            tap(page->findChild<QWidget *>("ai_body_save"));
        }
        QTRY_COMPARE(m_backend->requests(kSetCard).size(), size_t(1));
        // The stored body must carry the typed title, unit and range of the kind 1 question.
        const QString body = QString::fromStdString(m_backend->lastRequest<quser::CardInfo>(kSetCard).body());
        QVERIFY2(body.contains(QStringLiteral(R"("tp":1,"title":"收缩压","unit":"mmHg","range":"90-140")")),
                 qPrintable(body));
        QTRY_VERIFY(!Loading::inputBlocked());
        // A finished save clears the unsaved flag.
        QVERIFY(!page->bodyController()->hasUnsavedChanges());
    }

    void anUnreadableCardShowsWhy()
    {
        // A numeric id where text is expected makes the card unreadable, so the page shows the
        // reason and hides the add-topic button.
        auto page = openPage({card(5, 101, "[{\"id\":1}]")});
        tap(page->map()->mark("左臂")->label());
        auto *error = page->findChild<TextWidget *>("ai_read_error");
        QCOMPARE(error->text(), QStringLiteral("服务器开小差儿了:$[0].id: expected a text, found an integer"));
        QVERIFY(!page->findChild<QWidget *>("ai_add_topic_0")->isVisible());
        saveShot(page.get(), "ai-body-unreadable");
    }

    void refreshAndSaveButtons()
    {
        auto page = openPage();
        tap(page->findChild<QWidget *>("ai_body_refresh"));
        QTRY_COMPARE(m_backend->requests(kGetCards).size(), size_t(2));
        QTRY_VERIFY(!Loading::inputBlocked());
        tap(page->findChild<QWidget *>("ai_body_save"));
        // Saving with no part and question chosen only raises a toast.
        QTRY_COMPARE(m_env->loading.lastText("toast"), QStringLiteral("请先选择部位和问题"));
        QTRY_VERIFY(!Loading::inputBlocked());
        // F5 inside the page reloads too.
        page->topicList()->setFocus();
        // F5 with focus inside the page reloads, the third GetCards.
        QTest::keyClick(page->topicList(), Qt::Key_F5);
        QTRY_COMPARE(m_backend->requests(kGetCards).size(), size_t(3));
    }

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
            // Each roll of the trunk gets its own picture.
            map->onRoll(roll);
            saveShot(page.get(), QStringLiteral("ai-body-trunk-%1").arg(roll));
        }
    }

    void shotsInDarkAndEnglish()
    {
        AppTheme::instance().apply(AppTheme::dark());
        Translation::setLanguage("en");
        auto page = openPage({card(5, 101, kLibrary)});
        tap(page->map()->mark(QStringLiteral("左臂"))->label());
        saveShot(page.get(), "ai-body-dark-en");
        page->bodyController()->goZone(1);
        saveShot(page.get(), "ai-body-dark-en-head");
        page->bodyController()->goZone(2);
        saveShot(page.get(), "ai-body-dark-en-trunk");
        // Language and theme are process-wide, so both are put back for any test run after this
        // one.
        Translation::setLanguage("zh");
        AppTheme::instance().apply(AppTheme::light());
    }
};

QEL_TEST_MAIN(TestAiBodyPage)
#include "tst_ai_body_page.moc"
