// The roads out of an editor and the one question they ask, and where the keyboard focus goes when
// the screen changes under it: after a page change, a dialog or the busy overlay it is in the page,
// never on a title-bar button.
#include "controllers/unsaved_guard.h"
#include "controls/question_dialog.h"
#include "controls/rail_nav_page.h"
#include "services/window_events.h"
#include "support/recording_dialogs.h"
#include "support/task_runner.h"
#include "support/test_env.h"
#include "ui/app_bar_widget.h"
#include "ui/focus_rule.h"
#include "ui/loading_overlay.h"
#include "ui/page_widget.h"
#include "ui/router.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// An editor whose changes the test sets; its save stores them or fails, as scripted.
class DraftController final : public Controller {
public:
    using Controller::Controller;

    // What hasUnsavedChanges reports; each row sets it before taking a road, and it is false only
    // for the no-changes answer.
    bool dirty = false;
    // When false, saveChanges reports failure and leaves dirty set, which is how the "save fails"
    // rows keep the editor open.
    bool saveWorks = true;
    // The rows compare these counters with their expected columns; saved counts every attempt, so
    // a failed save still makes it 1.
    int saved = 0;
    int discarded = 0;
    int refreshed = 0;

    bool hasUnsavedChanges() const override { return dirty; }
    // Counts the attempt first, clears dirty only when the save works, and returns saveWorks as
    // the verdict. A failed save therefore leaves the controller still reporting unsaved changes.
    QCoro::Task<bool> saveChanges() override
    {
        ++saved;
        if (saveWorks)
            dirty = false;
        co_return saveWorks;
    }
    // Discarding always succeeds: it counts the call and clears dirty.
    void discardChanges() override
    {
        ++discarded;
        dirty = false;
    }
    // The F5 road counts as having left the editor when this has run exactly once.
    void onKeyRefresh() override { ++refreshed; }
};

// A page with its title bar and one input.
class DraftPage final : public PageWidget {
public:
    // The checks use the object name to tell the list from the editor, and the input's name is
    // built from it, for example "editorInput". The title bar sits above the input, and the
    // stretch keeps both at the top.
    explicit DraftPage(const QString &name)
    {
        setObjectName(name);
        setController(new DraftController);
        auto *column = new QVBoxLayout(this);
        column->addWidget(new AppBarWidget(name));
        input = new QLineEdit;
        input->setObjectName(name + QStringLiteral("Input"));
        column->addWidget(input);
        column->addStretch(1);
    }
    // The cast holds only while controller() is the DraftController set in the constructor.
    DraftController *draft() const { return static_cast<DraftController *>(controller()); }

    // The page's only input; the focus tests expect the focus to land here after each screen
    // change.
    QLineEdit *input;
};

// The console's shape in small: a title bar with a button the focus must not land on, above a
// navigator whose pages are DraftPages ("/" the list, "/edit" the editor).
class Window final : public QWidget {
public:
    // The title bar is marked for FocusRule and added before the navigator. Its button takes focus
    // only by Tab, so a click never gives it focus. The navigator starts on "/" at depth 1, and
    // the constructor waits for the window to become active so that the focus checks see real
    // focus.
    Window()
    {
        auto *column = new QVBoxLayout(this);
        auto *bar = new QWidget;
        bar->setObjectName(QStringLiteral("titleBar"));
        FocusRule::markTitleBar(bar);
        auto *row = new QHBoxLayout(bar);
        signOut = new QPushButton(QStringLiteral("登出"));
        signOut->setFocusPolicy(Qt::TabFocus);
        row->addWidget(signOut);
        column->addWidget(bar);
        // The factory builds the page named "editor" for "/edit" and a page named "list" for any
        // other route, so top() can always cast to DraftPage.
        nav = new StackNavigator(0, [](const QString &route, const QVariantMap &) -> QWidget * {
            return new DraftPage(route == QLatin1String("/edit") ? QStringLiteral("editor") : QStringLiteral("list"));
        });
        column->addWidget(nav, 1);
        router.registerNavigator(nav);
        nav->replaceAll(QStringLiteral("/"), {});
        resize(600, 400);
        show();
        activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(this));
    }

    DraftPage *top() const { return static_cast<DraftPage *>(nav->currentPage()); }

    Router router;
    StackNavigator *nav;
    QPushButton *signOut;
};

// The ways out of an editor that the rows cover: back arrow, Esc, F5 refresh, switching a rail
// tab, leaving everything at once as sign-out does, and closing the window.
enum class Road { back, escape, refresh, rail, everything, window };
// clean means there are no unsaved changes, so nothing should be asked; saveFails answers save but
// makes the save itself report failure.
enum class Answer { clean, save, saveFails, discard, cancel };

} // namespace

// Registering the enums lets the QTest data columns carry them.
Q_DECLARE_METATYPE(Road)
Q_DECLARE_METATYPE(Answer)

class TestLeaveGuard : public QObject {
    Q_OBJECT
private slots:
    // Installed once so that the focus rule applies in every test function of this class.
    void initTestCase() { FocusRule::install(); }

    // Every road out × every answer: whether it asked, whether the editor was left, saved or
    // discarded.
    void roadsOut_data()
    {
        // asked is whether the unsaved-changes question appeared, checked as a count of 0 or 1;
        // left is whether the editor was actually left; saved and discarded are the expected call
        // counts.
        QTest::addColumn<Road>("road");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("left");
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("discarded");

        const QList<std::pair<const char *, Road>> roads{{"back arrow", Road::back},   {"Esc", Road::escape},
                                                         {"F5", Road::refresh},        {"second rail", Road::rail},
                                                         {"sign-out", Road::everything}, {"window close", Road::window}};
        // There are five rows per road, 30 in all. Without changes the editor is always left
        // without asking, while a failed save or a cancel asks and keeps it open.
        for (const auto &[name, road] : roads) {
            const QByteArray n(name);
            QTest::newRow(n + ", no changes") << road << Answer::clean << false << true << 0 << 0;
            QTest::newRow(n + ", save") << road << Answer::save << true << true << 1 << 0;
            QTest::newRow(n + ", save fails") << road << Answer::saveFails << true << false << 1 << 0;
            QTest::newRow(n + ", discard") << road << Answer::discard << true << true << 0 << 1;
            QTest::newRow(n + ", cancel") << road << Answer::cancel << true << false << 0 << 0;
        }
    }
    void roadsOut()
    {
        QFETCH(Road, road);
        QFETCH(Answer, answer);
        QFETCH(bool, asked);
        QFETCH(bool, left);
        QFETCH(int, saved);
        QFETCH(int, discarded);

        TestEnv env;
        RecordingQuestions questions;
        // Answers are queued on the recorder before the road is taken; the clean row queues none
        // because no question should come.
        switch (answer) {
        case Answer::clean:
            break;
        // Both rows answer save; they differ only in saveWorks, which is set below.
        case Answer::save:
        case Answer::saveFails:
            questions.unsavedAnswers.push_back(Questions::Unsaved::save);
            break;
        case Answer::discard:
            questions.unsavedAnswers.push_back(Questions::Unsaved::discard);
            break;
        case Answer::cancel:
            questions.unsavedAnswers.push_back(Questions::Unsaved::cancel);
            break;
        }

        bool wasLeft = false;
        DraftController *draft = nullptr;
        // A rail switch is tested on its own RailNavPage instead of the window, so this branch
        // makes all its checks itself and returns.
        if (road == Road::rail) {
            RailNavPage rail(QStringLiteral("助手"), {{QStringLiteral("healing"), QStringLiteral("甲")},
                                                       {QStringLiteral("fact_check"), QStringLiteral("乙")}},
                             [](int i) { return new DraftPage(QStringLiteral("tab%1").arg(i)); }, true);
            rail.resize(600, 400);
            rail.show();
            draft = static_cast<DraftPage *>(rail.currentPage())->draft();
            draft->dirty = answer != Answer::clean;
            draft->saveWorks = answer != Answer::saveFails;
            // choose(1) asks to move to the second tab; whenever the move is refused, the rail's
            // selection must stay on tab 0.
            runTask(rail.choose(1));
            wasLeft = rail.currentPage()->objectName() == QLatin1String("tab1");
            QCOMPARE(rail.rail()->selectedIndex(), wasLeft ? 1 : 0);
            QCOMPARE(questions.unsavedAsked, asked ? 1 : 0);
            QCOMPARE(draft->saved, saved);
            QCOMPARE(draft->discarded, discarded);
            QCOMPARE(wasLeft, left);
            return;
        }

        // The window starts on the list; pushing "/edit" gives depth 2 with the editor on top.
        Window window;
        window.nav->push(QStringLiteral("/edit"), {});
        QTRY_COMPARE(window.nav->depth(), 2);
        DraftPage *editor = window.top();
        draft = editor->draft();
        draft->dirty = answer != Answer::clean;
        draft->saveWorks = answer != Answer::saveFails;
        // Popping the editor can destroy its controller, so this pointer tells whether the
        // counters below can still be read.
        QPointer<DraftController> watch(draft);
        // A window close counts as left when the WindowEvents singleton emits destroyRequested.
        QSignalSpy destroyed(&WindowEvents::instance(), &WindowEvents::destroyRequested);

        switch (road) {
        case Road::back:
            // The back arrow is looked up by name inside the editor's own title bar.
            QTest::mouseClick(editor->findChild<QWidget *>(QStringLiteral("appBarBack")), Qt::LeftButton);
            break;
        case Road::escape:
            // The key press starts from the editor's input so that the editor's key handling
            // receives it.
            editor->input->setFocus();
            QTest::keyClick(editor->input, Qt::Key_Escape);
            break;
        case Road::refresh:
            editor->input->setFocus();
            QTest::keyClick(editor->input, Qt::Key_F5);
            break;
        case Road::everything:
            // Leaving everything returns its verdict directly, so this road needs no later check.
            wasLeft = runTask(UnsavedGuard::mayLeaveAll());
            break;
        case Road::window:
            // preventClose is set for this road and reset at the end of every row, because
            // WindowEvents is one instance shared by all rows.
            WindowEvents::instance().setPreventClose(true);
            draft->onWindowClose();
            break;
        case Road::rail:
            break;
        }
        // Gives the queued steps of the road time to finish before the counts are read.
        QTest::qWait(20);
        QCOMPARE(questions.unsavedAsked, asked ? 1 : 0);
        // Leaving is judged per road: back and Esc by the stack returning to depth 1, F5 by the
        // refresh count, and the window by one destroyRequested emission.
        if (road == Road::back || road == Road::escape)
            wasLeft = window.nav->depth() == 1;
        else if (road == Road::refresh)
            wasLeft = draft->refreshed == 1;
        else if (road == Road::window)
            wasLeft = destroyed.count() == 1;
        QCOMPARE(wasLeft, left);
        if (watch) {
            QCOMPARE(draft->saved, saved);
            QCOMPARE(draft->discarded, discarded);
        }
        WindowEvents::instance().setPreventClose(false);
    }

    // While the question is open a second road out is refused, and nothing is asked twice.
    void oneQuestionAtATime()
    {
        TestEnv env;
        RecordingQuestions questions;
        // A controller built on its own, with no page, is enough for UnsavedGuard::mayLeave.
        DraftController draft;
        draft.dirty = true;
        questions.unsavedAnswers.push_back(Questions::Unsaved::cancel);
        // A question that stays open until released.
        struct Held final : Questions {
            std::coroutine_handle<> waiting;
            QCoro::Task<Unsaved> askUnsaved() override
            {
                struct Wait {
                    Held *owner;
                    bool await_ready() const noexcept { return false; }
                    void await_suspend(std::coroutine_handle<> h) { owner->waiting = h; }
                    void await_resume() const noexcept {}
                };
                co_await Wait{this};
                co_return Unsaved::discard;
            }
            QCoro::Task<bool> confirmDelete(QString) override { co_return false; }
        } held;
        // Held replaces the recorder as the current Questions for this test.
        Questions::setCurrent(&held);
        bool first = false;
        bool done = false;
        // The lambda captures nothing and takes its state as parameters, so the coroutine frame
        // refers only to locals that outlive it.
        auto firstRoad = [](DraftController *d, bool &out, bool &finished) -> QCoro::Task<> {
            out = co_await UnsavedGuard::mayLeave(d);
            finished = true;
        };
        // The task starts at once and runs until Held suspends, so the guard is already asking on
        // the next line; task must stay alive until done is set.
        auto task = firstRoad(&draft, first, done);
        QVERIFY(UnsavedGuard::asking());
        // A second road taken while the question is open is refused with false straight away,
        // without a second question.
        QCOMPARE(runTask(UnsavedGuard::mayLeave(&draft)), false);
        // Resuming answers discard, so the first road is allowed and the controller discards once.
        held.waiting.resume();
        QTRY_VERIFY(done);
        QVERIFY(first);
        QCOMPARE(draft.discarded, 1);
        QVERIFY(!UnsavedGuard::asking());
        // Restores the recorder so that nothing reaches the stack-local Held after this function
        // returns.
        Questions::setCurrent(&questions);
    }

    // Opening a page and going back put the focus into the page's first input; the title bar's
    // button never holds it.
    void focusFollowsThePage()
    {
        TestEnv env;
        Window window;
        // At start the focus goes to the list page's input, not to the title-bar button that was
        // created before it.
        QTRY_COMPARE(QApplication::focusWidget(), window.top()->input);
        window.nav->push(QStringLiteral("/edit"), {});
        QTRY_COMPARE(QApplication::focusWidget(), window.top()->input);
        QCOMPARE(window.top()->objectName(), QStringLiteral("editor"));
        // Going back puts the focus into the list's input again.
        window.nav->pop({});
        QTRY_COMPARE(QApplication::focusWidget(), window.top()->input);
        QCOMPARE(window.top()->objectName(), QStringLiteral("list"));
    }

    // The focus falling back from a control that went away lands in the page, not on the title
    // bar's button; Tab still reaches the button.
    void fallbackFocusSkipsTheTitleBar()
    {
        TestEnv env;
        Window window;
        DraftPage *page = window.top();
        // An extra input is added and focused so that deleting it forces a new focus widget to be
        // chosen.
        auto *extra = new QLineEdit(page);
        extra->setObjectName(QStringLiteral("extra"));
        page->layout()->addWidget(extra);
        extra->show();
        extra->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), extra);
        delete extra;
        QTest::qWait(10);
        // Right after the deletion the focus must not be on the title-bar button, and it must
        // settle somewhere inside the page.
        QVERIFY(QApplication::focusWidget() != window.signOut);
        QTRY_VERIFY(page->isAncestorOf(QApplication::focusWidget()));

        page->input->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), page->input);
        // The button keeps its Tab focus policy, so Backtab from the input still reaches it.
        QTest::keyClick(page->input, Qt::Key_Backtab);
        QTest::qWait(10);
        QCOMPARE(QApplication::focusWidget(), window.signOut);
    }

    // After the busy overlay the focus is back where it was; when that control is gone, in the
    // current page.
    void focusAfterTheOverlay()
    {
        TestEnv env;
        Window window;
        auto *overlay = new LoadingOverlay(&window);
        window.top()->input->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), window.top()->input);

        // Blocking input moves the focus onto the overlay itself; unblocking gives it back to the
        // input that had it.
        overlay->setInputBlocked(true);
        QCOMPARE(QApplication::focusWidget(), overlay);
        overlay->setInputBlocked(false);
        QTRY_COMPARE(QApplication::focusWidget(), window.top()->input);

        // The page changes while input is blocked, so the remembered input is on the now hidden
        // list page; unblocking must then fall back to the editor's input.
        overlay->setInputBlocked(true);
        window.nav->push(QStringLiteral("/edit"), {});
        QTest::qWait(10);
        overlay->setInputBlocked(false);
        QTRY_COMPARE(QApplication::focusWidget(), window.top()->input);
        QCOMPARE(window.top()->objectName(), QStringLiteral("editor"));
        delete overlay;
    }

    // A question dialog: Enter picks the default answer, Esc the cancel one, and the focus goes back
    // into the page afterwards.
    void questionDialogKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("code");
        // The expected codes match the answer codes given to the dialog below: 1 is the default
        // answer and 3 the cancel answer.
        QTest::newRow("Enter") << int(Qt::Key_Return) << 1;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << 3;
    }
    void questionDialogKeys()
    {
        QFETCH(int, key);
        QFETCH(int, code);
        TestEnv env;
        Window window;
        window.top()->input->setFocus();
        // The two trailing numbers pick the default answer (code 1) and the cancel answer (code
        // 3).
        auto *dialog = new QuestionDialog(QStringLiteral("有未保存的修改"), QString(),
                                          {{QStringLiteral("保存"), 1, QStringLiteral("a")},
                                           {QStringLiteral("放弃"), 2, QStringLiteral("b")},
                                           {QStringLiteral("取消"), 3, QStringLiteral("c")}},
                                          1, 3, &window);
        int answered = 0;
        bool done = false;
        auto ask = [](QuestionDialog *d, int &out, bool &finished) -> QCoro::Task<> {
            out = co_await QuestionDialog::ask(d);
            finished = true;
        };
        // The task is started before the key press and kept alive until the answer arrives.
        auto task = ask(dialog, answered, done);
        QTRY_VERIFY(dialog->isVisible());
        QTest::keyClick(dialog, Qt::Key(key));
        QTRY_VERIFY(done);
        QCOMPARE(answered, code);
        // The dialog's own focus is gone with it; the window's focus is in the page again.
        FocusRule::settleLater(&window);
        // The window's own focus widget is checked, since settleLater is what puts it back into
        // the page.
        QTRY_VERIFY(window.top()->isAncestorOf(window.focusWidget()));
    }
};

QEL_TEST_MAIN(TestLeaveGuard)
#include "tst_leave_guard.moc"
