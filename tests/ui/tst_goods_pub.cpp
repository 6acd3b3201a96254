// The project editor's publishing tab against the fake backend: state titles, colours and buttons,
// going online and offline (and a refused change), the boxes and the term as loaded, the date and
// time pickers, saving (whole numbers only), the three QR codes with their contents read back from
// the saved PNG, and the right goodsPub.
#include "support/screenshot.h"
#include "support/store_test.h"

#include "controls/button_flat_widget.h"
#include "controls/button_widget.h"
#include "controls/check_widget.h"
#include "controls/date_picker_dialog.h"
#include "controls/qr_code_widget.h"
#include "controls/text_field.h"
#include "controls/text_widget.h"
#include "controls/time_picker_dialog.h"
#include "controls/title_input_widget.h"
#include "controls/title_text_widget.h"
#include "pages/goods/goods_info_controller.h"
#include "pages/goods/goods_info_page.h"
#include "pages/goods/prod_pub_controller.h"
#include "pages/goods/prod_pub_page.h"
#include "services/app_settings.h"
#include "services/qel_acl.h"
#include "services/session.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"
#include "utils/qr_code.h"
#include "utils/time_util.h"

#include "qshop.pb.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimeEdit>
#include <QtTest>

#include <mutex>

namespace {

const std::string kGetGoods = "/qshop.Goods/GetGoods";
const std::string kSetGoods = "/qshop.Goods/SetGoods";
const std::string kSetGoodsInt = "/qshop.Goods/SetGoodsInt";
// Thirty-two upper-case hex digits, the form of check-in marker the page accepts. markerMissing
// shows that lower-case and sixteen-digit markers are refused.
const QString kMarker = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

// Builds the one project every test loads, id 12, with only stat and term varying. The stock 300,
// quota 1 and sale 17 set here are what loadedForm, save and unsavedChanges read back from the
// boxes.
qshop::GoodsInfo goods(qint64 stat, qint64 term = 0)
{
    qshop::GoodsInfo g;
    g.set_id(12);
    g.set_tp(2);
    g.set_sid(3);
    g.set_shop("仁心大药房");
    g.set_alias("慢病用药援助计划");
    g.set_banner(R"([{"file":"b1.jpg"}])");
    g.set_body("## 说明");
    g.set_spec("[]");
    g.set_price(120);
    g.set_stock(300);
    g.set_quota(1);
    g.set_sale(17);
    g.set_term(term);
    g.set_stat(stat);
    return g;
}

// Wraps a project in a GetGoods reply. The code is left unset, so it reads as zero, which the page
// takes as a good load; loadFailure sets a non-zero code instead.
qshop::GetGoodsResp loaded(const qshop::GoodsInfo &g)
{
    qshop::GetGoodsResp resp;
    *resp.mutable_data() = g;
    return resp;
}

// A plain reply for the set calls. Code 0 is accepted, and a non-zero code with its message is
// what the refusal tests expect in the toast or error text.
qshop::BaseResp answer(qint64 code, const std::string &msg = {})
{
    qshop::BaseResp r;
    r.set_code(code);
    r.set_msg(msg);
    return r;
}

// Builds a token in three-part JWT shape. Each part is base64url without padding: a header, a
// payload with the user id and an expiry 600 seconds from now, and the literal bytes sig.
QString tokenFor(qint64 uid)
{
    const auto b64 = [](const QByteArray &b) {
        return QString::fromLatin1(b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return b64(R"({"alg":"HS256","typ":"JWT"})") + "." +
           b64(QStringLiteral(R"({"uid":%1,"exp":%2})").arg(uid).arg(QDateTime::currentSecsSinceEpoch() + 600).toUtf8()) +
           "." + b64("sig");
}

// Returns the first visible top-level widget of the dialog type, or null. Tests poll it with QTRY
// because the picker opens only after the click's event has been handled.
template <class Dialog>
Dialog *openDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<Dialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Reads the modules back from a code picture drawn by QrCode::image (quiet zone of four modules),
// sampling the middle of each module.
QList<bool> modulesOf(const QImage &picture, int width)
{
    QList<bool> out;
    // The picture holds the code plus four quiet modules on each side, so it spans width + 8
    // modules. For width 25 on 200 pixels that is 33 modules of about 6.06 pixels each.
    const int span = width + 8;
    const double unit = double(picture.width()) / span;
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < width; ++x) {
            // Samples the centre of module (x, y) after the quiet zone. For x = 0 and a unit of
            // 6.06 that is pixel int(4.5 × 6.06) = 27, well inside the module even after
            // truncation.
            const QPoint at(int((x + 4 + 0.5) * unit), int((y + 4 + 0.5) * unit));
            // A module counts as dark when its grey level is below half, so slight smoothing in
            // the saved PNG cannot flip it.
            out.append(qGray(picture.pixel(at)) < 128);
        }
    return out;
}

} // namespace

// Each test opens a fresh page on a fresh controller, with the store started in init and stopped
// in cleanup.
class TestGoodsPub : public StoreTest {
    Q_OBJECT
private:
    // The editor controller the tab is built on. It is kept in the fixture so it outlives the page
    // open returns, and cleanup resets it before the store stops.
    std::unique_ptr<GoodsInfoController> m_editor;

    // Creates a new editor controller for project 12, replacing any earlier one, and shows the tab
    // at a fixed size so screenshots and widget widths stay stable. Showing the page is what
    // starts the load.
    std::unique_ptr<ProdPubPage> open()
    {
        m_editor = std::make_unique<GoodsInfoController>(QStringLiteral("12"), QString());
        auto page = std::make_unique<ProdPubPage>(m_editor.get());
        page->resize(1300, 720);
        page->show();
        return page;
    }
    // Scripts the GetGoods reply before opening, because the page asks for the project as soon as
    // it shows. It then waits until the controller reports the load done.
    std::unique_ptr<ProdPubPage> openLoaded(const qshop::GoodsInfo &g)
    {
        m_backend.reply(kGetGoods, loaded(g));
        auto page = open();
        // QTRY_VERIFY returns from the enclosing function on failure, which only compiles in a
        // void function. The immediately called lambda makes it usable in this value-returning
        // helper.
        [&] { QTRY_VERIFY(page->pubController()->loaded); }();
        return page;
    }
    // Copies the current settings, changes only the check-in marker and writes them back, so every
    // other setting survives.
    void setMarker(const QString &marker)
    {
        AppSettings s = AppSettings::current();
        s.checkinMarker = marker;
        AppSettings::setCurrent(s);
    }

private slots:
    void initTestCase() { AppTheme::instance().apply(AppTheme::light()); }
    // Every test starts the store and sets a valid marker, so the third QR code is drawn unless a
    // test sets another marker.
    void init()
    {
        startStore(false);
        setMarker(kMarker);
    }
    void cleanup()
    {
        m_editor.reset();
        stopStore();
    }

    // The title, its colour and the actions by state; saving is offered in every state.
    void states_data()
    {
        // Each row gives the stored stat, the state word expected in the title, the title colour,
        // and whether the offline button replaces the online one.
        QTest::addColumn<qint64>("stat");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("online");
        QTest::newRow("new") << qint64(0) << "新建" << AppColors::green() << false;
        QTest::newRow("online") << qint64(1) << "上线" << AppColors::base().info << true;
        QTest::newRow("offline") << qint64(9) << "下线" << AppColors::base().warning << false;
        // A stat that is neither 0, 1 nor 9 is shown exactly like a new project.
        QTest::newRow("unknown") << qint64(5) << "新建" << AppColors::green() << false;
    }
    void states()
    {
        QFETCH(qint64, stat);
        QFETCH(QString, state);
        QFETCH(QColor, color);
        QFETCH(bool, online);
        auto page = openLoaded(goods(stat));
        QCOMPARE(page->appBar()->title(),
                 QStringLiteral("当前状态：%1。只有上线，用户才可见，否则只后台可见。修改库存、限额、期限，请先下线。").arg(state));
        // The state colour reaches the screen through the title label's palette. The static
        // stateColor checked below must give the same colour.
        QCOMPARE(page->appBar()->titleLabel()->palette().color(QPalette::WindowText), color);
        // Only one of the two state buttons is visible at a time, the one that changes to the
        // other state.
        QCOMPARE(page->onlineButton()->isVisible(), !online);
        QCOMPARE(page->offlineButton()->isVisible(), online);
        QVERIFY(page->saveButton()->isVisible());
        QCOMPARE(page->onlineButton()->label()->text(), QStringLiteral("上线"));
        QCOMPARE(page->offlineButton()->label()->text(), QStringLiteral("下线"));
        QCOMPARE(ProdPubPage::stateColor(stat), color);
        saveShot(page.get(), QStringLiteral("goods-pub-") + QTest::currentDataTag());
    }

    // New → online → offline, each change reloaded from the backend; a refused change keeps the
    // state and its buttons.
    void goOnlineAndOffline()
    {
        // The stored stat and the refusal switch sit in shared pointers captured by both handlers,
        // so GetGoods always returns the last accepted SetGoodsInt. The mutex guards them because
        // the handlers and the test body both touch them.
        auto stat = std::make_shared<qint64>(0);
        auto lock = std::make_shared<std::mutex>();
        auto refuse = std::make_shared<bool>(false);
        m_backend.handle(kGetGoods, [stat, lock](const google::protobuf::Message &, const FakeBackend::Metadata &) {
            std::lock_guard guard(*lock);
            return std::make_unique<qshop::GetGoodsResp>(loaded(goods(*stat)));
        });
        m_backend.handle(kSetGoodsInt, [stat, lock, refuse](const google::protobuf::Message &m,
                                                            const FakeBackend::Metadata &) {
            std::lock_guard guard(*lock);
            if (*refuse)
                return std::make_unique<qshop::BaseResp>(answer(5, "没有权限"));
            *stat = static_cast<const qshop::SetIntReq &>(m).value();
            return std::make_unique<qshop::BaseResp>(answer(0));
        });
        auto page = open();
        QTRY_VERIFY(page->pubController()->loaded);
        QVERIFY(page->onlineButton()->isVisible());

        QTest::mouseClick(page->onlineButton(), Qt::LeftButton);
        QTRY_VERIFY(page->offlineButton()->isVisible());
        // State changes go through SetGoodsInt as key "Stat" on id 12: value 1 for online here, 9
        // for offline below.
        auto req = m_backend.lastRequest<qshop::SetIntReq>(kSetGoodsInt);
        QCOMPARE(req.id(), 12);
        QCOMPARE(req.key(), std::string("Stat"));
        QCOMPARE(req.value(), 1);
        QVERIFY(!page->onlineButton()->isVisible());
        QVERIFY(page->appBar()->title().startsWith(QStringLiteral("当前状态：上线")));
        QCOMPARE(page->appBar()->titleLabel()->palette().color(QPalette::WindowText), AppColors::base().info);

        QTest::mouseClick(page->offlineButton(), Qt::LeftButton);
        QTRY_VERIFY(page->onlineButton()->isVisible());
        QCOMPARE(m_backend.lastRequest<qshop::SetIntReq>(kSetGoodsInt).value(), 9);
        QVERIFY(page->appBar()->title().startsWith(QStringLiteral("当前状态：下线")));
        QCOMPARE(page->appBar()->titleLabel()->palette().color(QPalette::WindowText), AppColors::base().warning);
        // Successful state changes show no toast; the refusal below is the only case that does.
        QVERIFY(m_env->loading.texts("toast").isEmpty());

        // Refused: the toast, the old state stays.
        {
            std::lock_guard guard(*lock);
            *refuse = true;
        }
        // Counts loads before the refused click, to prove the refusal triggers no reload.
        const size_t loads = m_backend.requests(kGetGoods).size();
        QTest::mouseClick(page->onlineButton(), Qt::LeftButton);
        // The toast shows the backend's code in brackets before its message.
        QTRY_COMPARE(m_env->loading.lastText("toast"), QStringLiteral("修改在线状态失败:(5)没有权限"));
        QCOMPARE(m_backend.requests(kGetGoods).size(), loads);
        // The controller's copy keeps stat 9, offline, so the online button stays on offer.
        QCOMPARE(page->pubController()->prod.stat(), 9);
        QVERIFY(page->onlineButton()->isVisible());
    }

    // What the form shows of a loaded project.
    void loadedForm_data()
    {
        QTest::addColumn<qint64>("term");
        QTest::newRow("no term") << qint64(0);
        // The term is stored as a stamp taken from a local date and time; the two buttons must
        // show that same date and time back.
        QTest::newRow("a term") << TimeUtil::getStamp(QDateTime(QDate(2027, 3, 9), QTime(18, 45, 10)));
    }
    void loadedForm()
    {
        QFETCH(qint64, term);
        auto page = openLoaded(goods(1, term));
        QCOMPARE(page->stockInput()->text(), QStringLiteral("300"));
        QCOMPARE(page->quotaInput()->text(), QStringLiteral("1"));
        QCOMPARE(page->saleText()->value()->text(), QStringLiteral("17 份"));
        // Term 0 means no limit: the no-term radio is selected and both picker buttons are hidden.
        QCOMPARE(page->noTermRadio()->isSelected(), term == 0);
        QCOMPARE(page->termRadio()->isSelected(), term > 0);
        QCOMPARE(page->dateButton()->isVisible(), term > 0);
        QCOMPARE(page->timeButton()->isVisible(), term > 0);
        if (term > 0) {
            QCOMPARE(page->dateButton()->label()->text(), QStringLiteral("2027年03月09日"));
            QCOMPARE(page->timeButton()->label()->text(), QStringLiteral("18:45:10"));
        }
        // Digits and "." only, right-aligned.
        QLineEdit *stock = page->stockInput()->field()->lineEdit();
        QVERIFY(stock->alignment() & Qt::AlignRight);
        stock->clear();
        // Letters and the minus sign are dropped while the dot is kept, so "4a5-." becomes "45.".
        // Whether the text is a whole number is only checked on save, as saveNotANumber shows.
        QTest::keyClicks(stock, "4a5-.");
        QCOMPARE(stock->text(), QStringLiteral("45."));
        // The controller's stockBox mirrors the box text exactly as typed, dot included.
        QCOMPARE(page->pubController()->stockBox, QStringLiteral("45."));
        // The box keeps a fixed width of 120.
        QCOMPARE(page->stockInput()->field()->width(), 120);
        saveShot(page.get(), QStringLiteral("goods-pub-form-") + QTest::currentDataTag());
    }

    // "设置期限" opens the date picker; a day sets the term to its local midnight; a time then keeps
    // the day; "无限制" clears the term in the tab's copy only; cancelling changes nothing.
    void termPickers()
    {
        auto page = openLoaded(goods(9));
        ProdPubController *c = page->pubController();
        // The stored term is 0, so the tab starts with no limit selected.
        QCOMPARE(c->prod.term(), 0);

        // Cancelled: nothing changes.
        QTest::mouseClick(page->termRadio(), Qt::LeftButton);
        // The first click hits the radio's centre. The picker opens after the click, so the lookup
        // below is polled.
        DatePickerDialog *dates = nullptr;
        QTRY_VERIFY((dates = openDialog<DatePickerDialog>()));
        dates->reject();
        QTRY_VERIFY(!openDialog<DatePickerDialog>());
        // termMode stays 0 after a cancelled picker; choosing the term radio only takes effect
        // once a day is accepted.
        QCOMPARE(c->termMode, 0);
        QCOMPARE(c->prod.term(), 0);

        // This click lands on the radio's label, which opens the picker just like the radio
        // itself.
        QTest::mouseClick(page->termRadio(), Qt::LeftButton, {}, page->termRadio()->label()->geometry().center());
        QTRY_VERIFY((dates = openDialog<DatePickerDialog>()));
        // The picker opens on the date held in the controller's termDateTime.
        QCOMPARE(dates->calendar()->selectedDate(), c->termDateTime.date());
        dates->calendar()->setSelectedDate(QDate(2027, 5, 20));
        dates->accept();
        QTRY_COMPARE(c->termMode, 1);
        const QDateTime midnight(QDate(2027, 5, 20), QTime(0, 0));
        // Accepting a day sets the term to the stamp of that day at 00:00 local time.
        QCOMPARE(c->prod.term(), TimeUtil::getStamp(midnight));
        QVERIFY(page->termRadio()->isSelected());
        QCOMPARE(page->dateButton()->label()->text(), QStringLiteral("2027年05月20日"));
        QCOMPARE(page->timeButton()->label()->text(), QStringLiteral("00:00:00"));

        QTest::mouseClick(page->timeButton(), Qt::LeftButton);
        TimePickerDialog *times = nullptr;
        QTRY_VERIFY((times = openDialog<TimePickerDialog>()));
        // The time picker opens on the current term's time, which is midnight right after a day
        // was picked.
        QCOMPARE(times->editor()->time(), QTime(0, 0));
        times->editor()->setTime(QTime(15, 30));
        // Return in the time editor accepts the picker.
        QTest::keyClick(times->editor(), Qt::Key_Return);
        QTRY_COMPARE(page->timeButton()->label()->text(), QStringLiteral("15:30:00"));
        // The new term keeps the picked day and adds the picked time: 20 May 2027 at 15:30.
        QCOMPARE(c->prod.term(), TimeUtil::getStamp(QDateTime(QDate(2027, 5, 20), QTime(15, 30))));
        QCOMPARE(page->dateButton()->label()->text(), QStringLiteral("2027年05月20日"));

        // A new day starts at midnight again.
        QTest::mouseClick(page->dateButton(), Qt::LeftButton);
        QTRY_VERIFY((dates = openDialog<DatePickerDialog>()));
        // The date picker reopens on the day already chosen.
        QCOMPARE(dates->calendar()->selectedDate(), QDate(2027, 5, 20));
        dates->calendar()->setSelectedDate(QDate(2027, 6, 1));
        dates->accept();
        // Picking 1 June gives that day's midnight and drops the 15:30 chosen before.
        QTRY_COMPARE(c->prod.term(), TimeUtil::getStamp(QDateTime(QDate(2027, 6, 1), QTime(0, 0))));

        QTest::mouseClick(page->noTermRadio(), Qt::LeftButton);
        QCOMPARE(c->termMode, 0);
        QCOMPARE(c->prod.term(), 0);
        QVERIFY(!page->dateButton()->isVisible());
        // None of the picker changes wrote to the backend; only saving does.
        QVERIFY(m_backend.requests(kSetGoods).empty());
    }

    // Saving reads the project again and sends it with the boxes and the term, reloads and shows
    // success.
    void save()
    {
        auto page = openLoaded(goods(9));
        // Scripts the SetGoods reply; GetGoods keeps answering with the project scripted by
        // openLoaded.
        m_backend.reply(kSetGoods, answer(0));
        page->stockInput()->setText(QStringLiteral("500"));
        page->quotaInput()->setText(QStringLiteral("2"));
        // Picks a date straight on the controller, without the dialog, setting the term to 2
        // January 2027 at midnight.
        page->pubController()->onPickDate(QDate(2027, 1, 2));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!m_env->loading.texts("success").isEmpty());
        // The busy text is the first one shown during the save.
        QCOMPARE(m_env->loading.texts("busy").value(0), QStringLiteral("保存..."));
        // The sent project carries the two boxes as numbers and the picked term.
        const auto sent = m_backend.lastRequest<qshop::GoodsInfo>(kSetGoods);
        QCOMPARE(sent.id(), 12);
        QCOMPARE(sent.stock(), 500);
        QCOMPARE(sent.quota(), 2);
        QCOMPARE(sent.term(), TimeUtil::getStamp(QDateTime(QDate(2027, 1, 2), QTime(0, 0))));
        // Everything else as stored.
        QCOMPARE(sent.alias(), std::string("慢病用药援助计划"));
        QCOMPARE(sent.banner(), std::string(R"([{"file":"b1.jpg"}])"));
        QCOMPARE(sent.price(), 120);
        QCOMPARE(sent.stat(), 9);
        // Loaded, read before the write, reloaded after it.
        QTRY_COMPARE(m_backend.requests(kGetGoods).size(), size_t(3));
        // After the reload the boxes match the stored project again, so nothing counts as unsaved.
        QVERIFY(!page->pubController()->hasUnsavedChanges());
        QVERIFY(m_env->base.verifyInputFree());

        // Enter in a box saves too.
        QTest::keyClick(page->quotaInput()->field()->lineEdit(), Qt::Key_Return);
        // A second SetGoods request shows that Return in the quota box runs the same save as the
        // button.
        QTRY_COMPARE(m_backend.requests(kSetGoods).size(), size_t(2));
    }

    // Saving writes back what the other tabs stored since this tab loaded (name, tags, description,
    // carousel, questionnaire): only stock, quota and term are this tab's.
    void saveKeepsWhatOtherTabsStored()
    {
        auto page = openLoaded(goods(9));
        // The project as another tab left it after this tab loaded: new name, tags, body, banner,
        // spec and act, plus a changed stock.
        qshop::GoodsInfo now = goods(9);
        now.set_alias("慢病用药援助计划二期");
        now.set_tags("慢病,复诊");
        now.set_body("## 新说明");
        now.set_banner(R"([{"file":"b1.jpg"},{"file":"b2.jpg"}])");
        now.set_spec(R"([{"id":"1","tp":0,"awes":[]}])");
        now.set_act(3);
        now.set_stock(280); // changed elsewhere, but this tab's own: the box wins
        // Clearing the scripts lets the read before the write return this changed project instead
        // of the one first loaded.
        m_backend.clearScripts();
        m_backend.reply(kGetGoods, loaded(now));
        m_backend.reply(kSetGoods, answer(0));
        page->stockInput()->setText(QStringLiteral("500"));
        // Runs the save straight on the controller and waits for it, without using the button.
        runTask(page->pubController()->onSave());
        QTRY_VERIFY(!m_env->loading.texts("success").isEmpty());
        const auto sent = m_backend.lastRequest<qshop::GoodsInfo>(kSetGoods);
        QCOMPARE(sent.id(), 12);
        QCOMPARE(sent.alias(), now.alias());
        QCOMPARE(sent.tags(), now.tags());
        QCOMPARE(sent.body(), now.body());
        QCOMPARE(sent.banner(), now.banner());
        QCOMPARE(sent.spec(), now.spec());
        QCOMPARE(sent.act(), 3);
        // Stock comes from the box (500) instead of the stored 280. Quota 1 and term 0 come from
        // the untouched boxes as loaded.
        QCOMPARE(sent.stock(), 500);
        QCOMPARE(sent.quota(), 1);
        QCOMPARE(sent.term(), 0);
    }

    // A project read again for its new state keeps the stock, quota and term typed and not saved;
    // what was not touched shows what is stored now.
    void goingOnlineKeepsTypedBoxes()
    {
        auto page = openLoaded(goods(9));
        ProdPubController *c = page->pubController();
        page->stockInput()->setText(QStringLiteral("500"));
        c->onPickDate(QDate(2027, 4, 1));
        const qint64 term = TimeUtil::getStamp(QDateTime(QDate(2027, 4, 1), QTime(0, 0)));
        // The project as the reload after going online returns it: online, with a quota of 2 and a
        // sale of 18 stored elsewhere.
        qshop::GoodsInfo online = goods(1);
        online.set_quota(2);
        online.set_sale(18);
        m_backend.clearScripts();
        m_backend.reply(kGetGoods, loaded(online));
        m_backend.reply(kSetGoodsInt, answer(0));
        QTest::mouseClick(page->onlineButton(), Qt::LeftButton);
        QTRY_VERIFY(page->offlineButton()->isVisible());
        QCOMPARE(m_backend.lastRequest<qshop::SetIntReq>(kSetGoodsInt).value(), 1);
        // The typed stock survives the reload instead of being replaced by the stored 300.
        QCOMPARE(page->stockInput()->text(), QStringLiteral("500"));
        QCOMPARE(c->prod.term(), term);
        QVERIFY(page->termRadio()->isSelected());
        QCOMPARE(page->dateButton()->label()->text(), QStringLiteral("2027年04月01日"));
        // The quota box was never touched, so it follows the newly stored value 2.
        QCOMPARE(page->quotaInput()->text(), QStringLiteral("2"));
        QCOMPARE(page->saleText()->value()->text(), QStringLiteral("18 份"));
        // The typed stock and the picked term still differ from what was loaded, so the tab still
        // reports unsaved changes.
        QVERIFY(c->hasUnsavedChanges());

        m_backend.reply(kSetGoods, answer(0));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(m_backend.requests(kSetGoods).size(), size_t(1));
        const auto sent = m_backend.lastRequest<qshop::GoodsInfo>(kSetGoods);
        QCOMPARE(sent.stock(), 500);
        QCOMPARE(sent.quota(), 2);
        QCOMPARE(sent.term(), term);
        // The save sends the stat from the reload, 1, together with the kept stock and term.
        QCOMPARE(sent.stat(), 1);
    }

    // Unsaved changes: a stock, quota or term that a save would write otherwise than loaded.
    // 放弃 shows what was loaded again.
    void unsavedChanges_data()
    {
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("quota");
        QTest::addColumn<int>("term"); // -1 untouched, 0 "无限制", 1 a day picked
        QTest::addColumn<bool>("changed");
        QTest::newRow("as loaded") << "300" << "1" << -1 << false;
        QTest::newRow("stock") << "500" << "1" << -1 << true;
        // "0300" reads as the same number 300 that was loaded, so it counts as unchanged.
        QTest::newRow("the same stock written otherwise") << "0300" << "1" << -1 << false;
        // An empty stock box differs from the loaded 300, so it counts as a change.
        QTest::newRow("stock emptied") << "" << "1" << -1 << true;
        QTest::newRow("quota") << "300" << "0" << -1 << true;
        QTest::newRow("a term") << "300" << "1" << 1 << true;
        // Picking a day and then choosing no term again brings the term back to the loaded 0, so
        // nothing changed.
        QTest::newRow("no term chosen again") << "300" << "1" << 0 << false;
    }
    void unsavedChanges()
    {
        QFETCH(QString, stock);
        QFETCH(QString, quota);
        QFETCH(int, term);
        QFETCH(bool, changed);
        auto page = openLoaded(goods(9));
        ProdPubController *c = page->pubController();
        QVERIFY(!c->hasUnsavedChanges());
        page->stockInput()->setText(stock);
        page->quotaInput()->setText(quota);
        // Rows with term 0 and 1 both pick 1 April 2027 first; row 0 then switches back to no term
        // through onSelectPeriod(0).
        if (term >= 0)
            c->onPickDate(QDate(2027, 4, 1));
        if (term == 0)
            c->onSelectPeriod(0);
        QCOMPARE(c->hasUnsavedChanges(), changed);
        // discardChanges restores the boxes and the term as loaded, and never calls the backend.
        c->discardChanges();
        QVERIFY(!c->hasUnsavedChanges());
        QCOMPARE(page->stockInput()->text(), QStringLiteral("300"));
        QCOMPARE(page->quotaInput()->text(), QStringLiteral("1"));
        QVERIFY(page->noTermRadio()->isSelected());
        QVERIFY(!page->dateButton()->isVisible());
        QVERIFY(m_backend.requests(kSetGoods).empty());
    }

    // A box that is not a whole number: a clear message, nothing written, input comes back.
    void saveNotANumber_data()
    {
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("quota");
        // Each row has at least one box that is not a whole number: empty, a decimal or a lone
        // dot.
        QTest::newRow("empty stock") << "" << "0";
        QTest::newRow("decimal stock") << "1.5" << "0";
        QTest::newRow("dot quota") << "10" << ".";
        QTest::newRow("empty quota") << "10" << "";
    }
    void saveNotANumber()
    {
        QFETCH(QString, stock);
        QFETCH(QString, quota);
        auto page = openLoaded(goods(9));
        page->stockInput()->setText(stock);
        page->quotaInput()->setText(quota);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!m_env->loading.texts("error").isEmpty());
        // The check happens before any request: the error text is fixed and no SetGoods reaches
        // the backend.
        QCOMPARE(m_env->loading.lastText("error"), QStringLiteral("保存失败:库存和配额须为整数"));
        QVERIFY(m_backend.requests(kSetGoods).empty());
        QVERIFY(m_env->base.verifyInputFree());
    }

    void saveRefused()
    {
        auto page = openLoaded(goods(1));
        // The backend refuses with code 7 and a message.
        m_backend.reply(kSetGoods, answer(7, "库存不能小于已发放"));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        // A refused save shows only the backend's message, without the code, unlike the toast of a
        // refused state change.
        QTRY_COMPARE(m_env->loading.lastText("error"), QStringLiteral("保存失败:库存不能小于已发放"));
        QVERIFY(m_env->loading.texts("success").isEmpty());
        // Read before the write; no reload after a refusal.
        QCOMPARE(m_backend.requests(kGetGoods).size(), size_t(2));
        QVERIFY(m_env->base.verifyInputFree());
    }

    // The codes' contents; each saved by a double-click reads back as the matrix of its content.
    void qrCodes()
    {
        // The stamp in the third code is taken during the load, so it must fall between these two
        // millisecond readings.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        auto page = openLoaded(goods(1));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        ProdPubController *c = page->pubController();
        QCOMPARE(c->qrCode1, QStringLiteral("https://media.test/goods?id=12"));
        QCOMPARE(c->qrCode2, QStringLiteral("https://media.test/goods?id=12&mode=reci"));
        // The check-in code is the marker, the id and the stamp, comma separated, with nothing
        // before or after.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^") + kMarker + QStringLiteral(",id=12,stamp=(\\d+)$")).match(c->qrCode3);
        QVERIFY2(m.hasMatch(), qPrintable(c->qrCode3));
        QVERIFY(m.captured(1).toLongLong() >= before && m.captured(1).toLongLong() <= after);
        // While the marker is valid, the note about a missing marker stays hidden.
        QVERIFY(!page->markerNote()->isVisible());
        // Computed once: a reload keeps them.
        const QString third = c->qrCode3;
        // Reloading sends a second GetGoods but must leave the third code, stamp included, as it
        // was.
        c->onKeyRefresh();
        QTRY_COMPARE(m_backend.requests(kGetGoods).size(), size_t(2));
        QCOMPARE(c->qrCode3, third);

        const QStringList contents{c->qrCode1, c->qrCode2, c->qrCode3};
        for (int n = 0; n < 3; ++n) {
            QrCodeWidget *code = page->qrCodes().at(n);
            QCOMPARE(code->size(), QSize(200, 200));
            QCOMPARE(code->text(), contents[n]);
            const QString path = m_dir.filePath(QStringLiteral("code%1.png").arg(n + 1));
            // Queues the path the recording save dialog answers with, so the double-click writes
            // to that file.
            m_dialogs->saves.push_back(path);
            QTest::mouseDClick(code, Qt::LeftButton);
            QTRY_VERIFY(QFile::exists(path));
            // The save dialog is offered the name qrcode.png.
            QCOMPARE(m_dialogs->calls.last().suggestedName, QStringLiteral("qrcode.png"));
            QImage saved;
            QTRY_VERIFY(saved.load(path, "PNG"));
            // The saved PNG has the widget's size of 200 by 200.
            QCOMPARE(saved.size(), QSize(200, 200));
            int width = 0;
            // Computes the expected matrix from the content itself, so the check covers the drawn
            // code and not just its text.
            const QList<bool> expected = QrCode::modules(contents[n], &width);
            QVERIFY(width > 0);
            QCOMPARE(modulesOf(saved, width), expected);
        }
        // Successful saves show no toast.
        QVERIFY(m_env->loading.texts("toast").isEmpty());
        saveShot(page.get(), QStringLiteral("goods-pub-codes"));
    }

    // A file that cannot be written: the toast; a cancelled dialog: nothing.
    void qrSaveFailure()
    {
        auto page = openLoaded(goods(1));
        // An empty answer from the save dialog means it was cancelled, and no toast may follow.
        m_dialogs->saves.push_back(QString());
        QTest::mouseDClick(page->qrCodes().at(0), Qt::LeftButton);
        QTRY_COMPARE(m_dialogs->count(QStringLiteral("save")), 1);
        // Waits briefly, so that a late toast would still have time to show before the check.
        QTest::qWait(50);
        QVERIFY(m_env->loading.texts("toast").isEmpty());

        // A path inside a folder that does not exist, so writing the file fails.
        m_dialogs->saves.push_back(m_dir.filePath(QStringLiteral("missing/folder/code.png")));
        QTest::mouseDClick(page->qrCodes().at(1), Qt::LeftButton);
        QTRY_VERIFY(!m_env->loading.texts("toast").isEmpty());
        QVERIFY2(m_env->loading.lastText("toast").startsWith(QStringLiteral("保存二维码失败:")),
                 qPrintable(m_env->loading.lastText("toast")));
        // The toast adds a reason after its prefix, not just the prefix.
        QVERIFY(m_env->loading.lastText("toast").size() > QStringLiteral("保存二维码失败:").size());
    }

    // Without a usable marker the check-in code is not drawn and the page says why.
    void markerMissing_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::newRow("empty") << "";
        // A lower-case marker and a sixteen-digit one are refused just like an empty marker.
        QTest::newRow("lower case") << "0123456789abcdef0123456789abcdef";
        QTest::newRow("short") << "0123456789ABCDEF";
    }
    void markerMissing()
    {
        QFETCH(QString, marker);
        setMarker(marker);
        auto page = openLoaded(goods(0));
        QVERIFY(page->pubController()->qrCode3.isEmpty());
        QVERIFY(page->qrCodes().at(2)->text().isEmpty());
        QVERIFY(page->markerNote()->isVisible());
        // Only the third code depends on the marker; the first code is still set.
        QVERIFY(!page->pubController()->qrCode1.isEmpty());
    }

    void loadFailure()
    {
        qshop::GetGoodsResp missing;
        // A non-zero code with a message makes the load fail.
        missing.set_code(4);
        missing.set_msg("项目不存在");
        m_backend.reply(kGetGoods, missing);
        auto page = open();
        QTRY_COMPARE(m_env->loading.lastText("toast"), QStringLiteral("获取数据失败:(4)项目不存在"));
        QVERIFY(!page->pubController()->loaded);
        QCOMPARE(page->stockInput()->text(), QString());
        // Before any load, the stock box is empty and the quota box shows 0.
        QCOMPARE(page->quotaInput()->text(), QStringLiteral("0"));
    }

    // The tab inside the editor: loaded the first time it is shown; F5 inside it reloads it.
    void inEditor()
    {
        m_backend.reply(kGetGoods, loaded(goods(1)));
        // Opens the whole editor for project 12. Showing it loads the project once, before the
        // publishing tab is ever shown.
        GoodsInfoPage editor(QStringLiteral("12"), QString());
        editor.resize(1300, 760);
        editor.show();
        QTRY_COMPARE(m_backend.requests(kGetGoods).size(), size_t(1));
        auto *pub = editor.findChild<ProdPubPage *>();
        QVERIFY(pub);
        // The publishing tab has not loaded yet; it waits until it is first shown.
        QVERIFY(!pub->pubController()->loaded);
        // The third tab button shows the publishing tab, which starts its own load.
        QTest::mouseClick(editor.tabButtons().at(2), Qt::LeftButton);
        QTRY_VERIFY(pub->pubController()->loaded);
        QCOMPARE(m_backend.requests(kGetGoods).size(), size_t(2));
        QLineEdit *stock = pub->stockInput()->field()->lineEdit();
        // F5 is handled from inside the tab, so focus must first be in one of its boxes.
        stock->setFocus();
        QTRY_VERIFY(stock->hasFocus());
        QTest::keyClick(stock, Qt::Key_F5);
        QTRY_COMPARE(m_backend.requests(kGetGoods).size(), size_t(3));
        saveShot(&editor, QStringLiteral("goods-pub-editor"));
    }

    void withoutTheRight()
    {
        // Logs in as user 5 with a token that expires 600 seconds from now.
        runTask(m_env->session->login(quser::Profile(), tokenFor(5)));
        // Grants rights to the goodsBase and goodsSpec modules but not to goodsPub.
        Session::to().setAcl(QelAcl::make({QelMods::goodsBase, QelMods::goodsSpec}));
        auto page = open();
        QVERIFY(!page->allowed());
        // Without the right, the page builds no controller and so loads nothing.
        QVERIFY(!page->pubController());
        // Waits so that a load, had one started, would have reached the backend.
        QTest::qWait(50);
        QVERIFY(m_backend.requests(kGetGoods).empty());
        // Granting goodsPub lets a newly opened page through.
        Session::to().setAcl(QelAcl::make({QelMods::goodsPub}));
        auto granted = open();
        QVERIFY(granted->allowed());
    }

    void darkTheme()
    {
        // The expected colour is read from AppColors::base() after the dark theme is applied, so
        // the title must follow the theme. The light theme is applied again at the end so later
        // tests are unaffected.
        AppTheme::instance().apply(AppTheme::dark());
        auto page = openLoaded(goods(1, TimeUtil::getStamp(QDateTime(QDate(2027, 3, 9), QTime(18, 45)))));
        QCOMPARE(page->appBar()->titleLabel()->palette().color(QPalette::WindowText), AppColors::base().info);
        saveShot(page.get(), QStringLiteral("goods-pub-dark"));
        AppTheme::instance().apply(AppTheme::light());
    }
};

QEL_TEST_MAIN(TestGoodsPub)
#include "tst_goods_pub.moc"
