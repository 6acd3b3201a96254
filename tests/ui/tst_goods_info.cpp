// The project editor's page and first tab against the fake backend and a test object store:
// new projects of each kind (what the form offers, AddGoods then the cover under the new id),
// loading an existing project, the validators, review and delivery choices by kind and merchant,
// the description pictures (list, select, insert, add with and without cropping, remove), saving
// (carousel and cover uploads, failures on the way), deleting, the tabs and the right goodsBase.
#include "support/recording_dialogs.h"
#include "support/screenshot.h"
#include "support/store_test.h"
#include "support/test_pictures.h"

#include "controls/avatar_widget.h"
#include "controls/button_flat_widget.h"
#include "controls/button_widget.h"
#include "controls/check_widget.h"
#include "controls/logos_edit_widget.h"
#include "controls/markdown_text_input.h"
#include "controls/markdown_view.h"
#include "controls/text_widget.h"
#include "controls/title_input_widget.h"
#include "controls/title_widget.h"
#include "pages/goods/goods_info_controller.h"
#include "pages/goods/goods_info_page.h"
#include "pages/goods/prod_base_page.h"
#include "pages/goods/prod_index_controller.h"
#include "services/qel_acl.h"
#include "services/session.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"
#include "ui/focus_rule.h"
#include "ui/loading_overlay.h"
#include "utils/image_load.h"

#include "qcata.pb.h"
#include "qshop.pb.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QtTest>

using namespace test_pictures;

namespace {

// Methods the editor calls: GetGoods reads the project, AddGoods creates it, SetGoods writes it
// and DelGoods deletes it; GoodsShop is the list reloaded after a deletion.
const std::string kGetGoods = "/qshop.Goods/GetGoods";
const std::string kAddGoods = "/qshop.Goods/AddGoods";
const std::string kSetGoods = "/qshop.Goods/SetGoods";
const std::string kDelGoods = "/qshop.Goods/DelGoods";
const std::string kGoodsShop = "/qshop.Goods/GoodsShop";
// Store calls: GetPrefix lists picture names by prefix, Presign is called once per upload, and
// MioRemove deletes an object.
const std::string kGetPrefix = "/qcata.Mio/GetPrefix";
const std::string kPresign = "/qcata.Mio/Presign";
const std::string kRemove = "/qcata.Mio/MioRemove";

// A complete GetGoods answer; act is 1 for kinds above 1 and 0 for knowledge, and the banner
// defaults to "[]", an empty carousel list; the spec entry is data the editor's save must carry
// through unchanged.
qshop::GetGoodsResp project(qint64 id, qint64 tp, qint64 sid, const std::string &banner = "[]")
{
    qshop::GetGoodsResp resp;
    qshop::GoodsInfo *g = resp.mutable_data();
    g->set_id(id);
    g->set_tp(tp);
    g->set_sid(sid);
    g->set_shop("仁心大药房");
    g->set_act(tp > 1 ? 1 : 0);
    g->set_exp(0);
    g->set_alias("慢病用药援助计划");
    g->set_tags("慢病,用药");
    g->set_intro("三个月常用药");
    g->set_body("## 说明\n\n**每人一次**");
    g->set_banner(banner);
    g->set_price(120);
    g->set_tip(8);
    g->set_stock(300);
    g->set_quota(1);
    g->set_stat(1);
    g->set_spec(R"([{"id":"1","tp":0,"title":"基本情况","awes":[]}])");
    return resp;
}

// A GetPrefix answer that lists the given names in order.
qcata::GetPrefixResp names(const QStringList &list)
{
    qcata::GetPrefixResp resp;
    for (const QString &n : list)
        resp.add_data(n.toStdString());
    return resp;
}

// A BaseResp; for AddGoods the new project's id comes back as text in data, such as "57".
qshop::BaseResp answer(qint64 code, const std::string &data = {}, const std::string &msg = {})
{
    qshop::BaseResp r;
    r.set_code(code);
    r.set_data(data);
    r.set_msg(msg);
    return r;
}

// One "bucket/object" entry per presigned upload, in call order, such as "qelgoods/57.jpg".
QStringList presigned(const FakeBackend &backend)
{
    QStringList out;
    for (const auto &r : backend.requests(kPresign)) {
        const auto &req = static_cast<const qcata::MioReq &>(*r.request);
        out << QString::fromStdString(req.bucketname() + "/" + req.objectname());
    }
    return out;
}

// A text as the description box shows it.
QString asShown(const QString &text)
{
    // The text after a round trip through a QPlainTextEdit, so comparisons follow what the widget
    // does to line ends and non-breaking spaces.
    QPlainTextEdit box;
    box.setPlainText(text);
    return box.toPlainText();
}

// Labels of the visible radio buttons whose object names start with the prefix, in the order
// findChildren returns them.
QStringList visibleRadios(QWidget *page, const QString &prefix)
{
    QStringList out;
    for (auto *r : page->findChildren<RadioWidget *>())
        if (r->objectName().startsWith(prefix) && r->isVisible())
            out << r->label()->text();
    return out;
}

// A token in three base64url parts without padding: a fixed header, a payload with the uid and an
// expiry 600 s after now, and a fixed last part.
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

// Each test function runs against a fresh store and backend from init; m_dialogs supplies the file
// picks and m_env records navigation and loading messages.
class TestGoodsInfo : public StoreTest {
    Q_OBJECT
private:
    // The id and type are passed as text, as a route gives them; "0" asks for a new project.
    std::unique_ptr<GoodsInfoPage> open(const QString &id, const QString &type = {})
    {
        auto page = std::make_unique<GoodsInfoPage>(id, type);
        page->resize(1560, 820);
        page->show();
        return page;
    }
    // Opens project id and waits until it and its pictures are shown.
    std::unique_ptr<GoodsInfoPage> openLoaded(qint64 id)
    {
        // The QTRY macros return from the enclosing function on failure, so they run inside a
        // lambda returning void, inside this function that returns a page.
        auto page = open(QString::number(id));
        [&] {
            QTRY_VERIFY(page->infoController()->prod.id() == id);
            // The picture list is asked for once the project is shown, so a single GetPrefix
            // request means loading has finished; the short wait that follows lets the page take
            // in the answer.
            QTRY_COMPARE(m_backend.requests(kGetPrefix).size(), size_t(1));
        }();
        QTest::qWait(50);
        return page;
    }
    // Writes a JPEG of the positional test picture, 800 × 600 unless told otherwise, and returns
    // the file's path.
    QString pictureFile(const QString &name, QSize size = QSize(800, 600))
    {
        return writeFile(name, jpeg(positional(size)));
    }

private slots:
    void initTestCase()
    {
        AppTheme::instance().apply(AppTheme::light());
        useScratchPictureCache();
    }
    void init()
    {
        startStore(true);
        ImageLoad::clearMemoryCache();
    }
    void cleanup() { stopStore(); }

    // What the form offers by kind of project and merchant.
    void choices_data()
    {
        // Each row gives the kind and merchant and the labels of the act and delivery choices
        // expected; sid 0 stands for the platform.
        QTest::addColumn<qint64>("tp");
        QTest::addColumn<qint64>("sid");
        QTest::addColumn<QStringList>("acts");
        QTest::addColumn<QStringList>("exps");
        // Knowledge projects offer neither choice; services offer only courier delivery, goods
        // three options; the platform gets only the first act choice, a merchant all three.
        QTest::newRow("knowledge") << qint64(1) << qint64(3) << QStringList{} << QStringList{};
        QTest::newRow("service of the platform") << qint64(2) << qint64(0) << QStringList{"只平台审"} << QStringList{"快递"};
        QTest::newRow("service of a merchant")
            << qint64(2) << qint64(3) << QStringList{"只平台审", "前置审批", "后置审批"} << QStringList{"快递"};
        QTest::newRow("goods of a merchant") << qint64(3) << qint64(3) << QStringList{"只平台审", "前置审批", "后置审批"}
                                             << QStringList{"快递", "自提", "用户自选"};
        QTest::newRow("goods of the platform")
            << qint64(3) << qint64(0) << QStringList{"只平台审"} << QStringList{"快递", "自提", "用户自选"};
    }
    void choices()
    {
        QFETCH(qint64, tp);
        QFETCH(qint64, sid);
        QStringList acts, exps;
        QList<int> actValues;
        // actChoices returns value and label pairs in display order.
        for (const auto &[v, t] : GoodsInfoController::actChoices(tp, sid)) {
            acts << t;
            actValues << v;
        }
        for (const auto &[v, t] : GoodsInfoController::expChoices(tp))
            exps << t;
        QTEST(acts, "acts");
        QTEST(exps, "exps");
        // With all three act choices on offer, the values in display order are 1, 3, 2, so the
        // second choice shown stores 3.
        if (actValues.size() == 3)
            QCOMPARE(actValues, (QList<int>{1, 3, 2}));

        // The form shows the same.
        m_backend.reply(kGetGoods, project(40, tp, sid));
        m_backend.reply(kGetPrefix, names({}));
        auto page = openLoaded(40);
        QTEST(visibleRadios(page.get(), "prod_act_"), "acts");
        QTEST(visibleRadios(page.get(), "prod_exp_"), "exps");
        // The intro field is titled differently for knowledge projects, whose other kinds also get
        // a carousel editor.
        QCOMPARE(page->basePage()->introInput()->title()->title(), tp == 1 ? QStringLiteral("作者") : QStringLiteral("介绍"));
        QCOMPARE(page->basePage()->carouselEditor() != nullptr, tp != 1);
        QCOMPARE(page->basePage()->bodyInput()->editor()->height() > 0, true);
        saveShot(page.get(), QStringLiteral("goods-info-") + QTest::currentDataTag());
    }

    void typeTitles_data()
    {
        QTest::addColumn<qint64>("tp");
        QTest::addColumn<QString>("title");
        // Kinds 0 to 3 have their own titles; any other value, here 7, falls back to a general
        // title.
        QTest::newRow("0") << qint64(0) << "Orvane型，系统保留";
        QTest::newRow("1") << qint64(1) << "知识型，无物流无签收，比如：文章";
        QTest::newRow("2") << qint64(2) << "服务型，无物流有签收，用户须到指定地址自提";
        QTest::newRow("3") << qint64(3) << "实物型，有物流有签收，由用户指定快递地址";
        QTest::newRow("other") << qint64(7) << "Orvane";
    }
    void typeTitles()
    {
        QFETCH(qint64, tp);
        QTEST(GoodsInfoController::typeTitle(tp), "title");
    }

    // A new knowledge project: the basic tab alone, no review, delivery, carousel or pictures
    // column; saving adds the project and then stores the cover under the id it got.
    void newKnowledgeProject()
    {
        // AddGoods answers the new id as text in data; 57 is where the cover must be stored.
        m_backend.reply(kAddGoods, answer(0, "57"));
        // Id "0" with type "1" opens a new knowledge project.
        auto page = open("0", "1");
        GoodsInfoController *c = page->infoController();
        QTRY_COMPARE(c->prod.tp(), 1);
        QVERIFY(c->newMode());
        // A new knowledge project has one tab; the loaded service project in
        // loadsAnExistingProject has five.
        QCOMPARE(page->tabButtons().size(), 1);
        QCOMPARE(page->tabView()->count(), 1);
        ProdBasePage *base = page->basePage();
        QCOMPARE(base->appBar()->title(), QStringLiteral("知识型，无物流无签收，比如：文章"));
        QVERIFY(visibleRadios(page.get(), "prod_act_").isEmpty());
        QVERIFY(visibleRadios(page.get(), "prod_exp_").isEmpty());
        QVERIFY(!base->carouselEditor());
        QVERIFY(!base->bodyPicView());
        QCOMPARE(base->introInput()->title()->title(), QStringLiteral("作者"));
        // A new project takes its sid from the session.
        QCOMPARE(c->prod.sid(), Session::to().sid());

        // The cover: picked, cropped at ratio 1, shown from memory, uploaded only by the save.
        m_dialogs->pictures.push_back(pictureFile(QStringLiteral("cover.jpg")));
        const QByteArray cropped = jpeg(positional(QSize(600, 600)));
        m_env->navigation.nextResult = cropped;
        QTest::mouseClick(base->coverView(), Qt::LeftButton);
        QTRY_VERIFY(c->cover.isPicked());
        QCOMPARE(m_env->navigation.moves.last().route, QStringLiteral("/avatar_edit"));
        QCOMPARE(m_env->navigation.moves.last().args.value("ratio").toDouble(), 1.0);
        // The cropped bytes are kept in memory until the save; no upload has been presigned yet.
        QCOMPARE(c->cover._rawBytes, cropped);
        QVERIFY(presigned(m_backend).isEmpty());

        base->nameInput()->field()->lineEdit()->setFocus();
        QTest::keyClicks(base->nameInput()->field()->lineEdit(), "Health 101");
        base->introInput()->setText(QStringLiteral("王芳"));
        base->bodyInput()->setText(QStringLiteral("# 正文"));
        // Ctrl+S saves from inside the name box.
        QTest::keyClick(base->nameInput()->field()->lineEdit(), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!m_env->loading.texts("success").isEmpty());
        // The first loading event is the busy text shown while saving.
        QCOMPARE(m_env->loading.events.first().text, QStringLiteral("保存..."));
        const auto added = m_backend.lastRequest<qshop::GoodsInfo>(kAddGoods);
        // AddGoods is sent with id 0 and the fields typed in, and with "[]" as the banner of a
        // project without a carousel.
        QCOMPARE(added.id(), 0);
        QCOMPARE(added.tp(), 1);
        QCOMPARE(added.alias(), std::string("Health 101"));
        QCOMPARE(added.intro(), std::string("王芳"));
        QCOMPARE(added.body(), std::string("# 正文"));
        QCOMPARE(added.banner(), std::string("[]"));
        // The cover is uploaded after AddGoods under the id it returned, so the object is
        // qelgoods/57.jpg and holds the cropped bytes.
        QCOMPARE(presigned(m_backend), QStringList{"qelgoods/57.jpg"});
        QCOMPARE(m_store->objects.value("qelgoods/57.jpg"), cropped);
        // The page stays in new mode; a second save changes the project it made.
        QVERIFY(c->newMode());
        // createdId keeps the new id while new mode stays on, so the next save goes to SetGoods
        // for 57 instead of adding again.
        QCOMPARE(c->createdId, 57);
        m_backend.reply(kSetGoods, answer(0));
        // A GetGoods answer is scripted because each save of an existing project reads it again
        // before writing.
        m_backend.reply(kGetGoods, project(57, 1, 3));
        runTask(c->onSave());
        QCOMPARE(m_backend.requests(kAddGoods).size(), size_t(1));
        QCOMPARE(m_backend.lastRequest<qshop::GoodsInfo>(kSetGoods).id(), 57);
        QCOMPARE(presigned(m_backend).size(), 1); // the cover went with the first save
    }

    // Required, 3 to 20 characters; the address only when delivery is not by courier.
    void validators()
    {
        // Id "0" with type "3" opens a new goods project, whose delivery defaults to courier.
        auto page = open("0", "3");
        GoodsInfoController *c = page->infoController();
        QTRY_COMPARE(c->prod.tp(), 3);
        ProdBasePage *base = page->basePage();
        QVERIFY(!base->addrInput()->isVisible());
        // Saving with an empty name only marks the field as required: nothing is sent and no
        // loading event is recorded.
        runTask(c->onSave());
        QCOMPARE(base->nameInput()->formField()->errorText(), QStringLiteral("必填项"));
        QVERIFY(m_backend.requests(kAddGoods).empty());
        QVERIFY(m_env->loading.events.isEmpty());

        QLineEdit *name = base->nameInput()->field()->lineEdit();
        // Two characters are below the minimum, and the message names the minimum of 3.
        QTest::keyClicks(name, "ab");
        QVERIFY2(base->nameInput()->formField()->errorText().contains(QLatin1Char('3')),
                 qPrintable(base->nameInput()->formField()->errorText()));
        // Typing 26 more letters stops at 20 characters in all, so the name is the first 20
        // letters and valid.
        QTest::keyClicks(name, "cdefghijklmnopqrstuvwxyz");
        QCOMPARE(name->text(), QStringLiteral("abcdefghijklmnopqrst"));
        QCOMPARE(base->nameInput()->formField()->errorText(), QString());

        // Pick-up asks for the address.
        QTest::mouseClick(page->findChild<RadioWidget *>("prod_exp_1"), Qt::LeftButton);
        QCOMPARE(c->prod.exp(), 1);
        QVERIFY(base->addrInput()->isVisible());
        QCOMPARE(base->addrInput()->formField()->errorText(), QStringLiteral("必填项"));
        // With the address still empty the save sends nothing.
        runTask(c->onSave());
        QVERIFY(m_backend.requests(kAddGoods).empty());
        QTest::keyClicks(base->addrInput()->field()->lineEdit(), "Main Street 1");
        QCOMPARE(base->addrInput()->formField()->errorText(), QString());
        // Back to courier: no address needed.
        QTest::mouseClick(page->findChild<RadioWidget *>("prod_exp_0"), Qt::LeftButton);
        QVERIFY(!base->addrInput()->isVisible());
        saveShot(page.get(), "goods-info-new-goods");
    }

    void loadsAnExistingProject()
    {
        // Two carousel files in the banner and two listed description pictures, of which only
        // 12-5.jpg is stored; the cover is 12.jpg in the qelgoods bucket.
        m_backend.reply(kGetGoods, project(12, 2, 3, R"([{"file":"1700.jpg"},{"file":"1701.jpg"}])"));
        m_backend.reply(kGetPrefix, names({"12-5.jpg", "12-77.jpg"}));
        m_store->put(QStringLiteral("qelgoods"), QStringLiteral("12.jpg"), jpeg(positional(QSize(440, 440))));
        m_store->put(QStringLiteral("qelban"), QStringLiteral("1700.jpg"), jpeg(positional(QSize(750, 420))));
        m_store->put(QStringLiteral("qelban"), QStringLiteral("1701.jpg"), jpeg(positional(QSize(750, 420))));
        m_store->put(QStringLiteral("qelban"), QStringLiteral("12-5.jpg"), jpeg(positional(QSize(600, 400))));
        auto page = openLoaded(12);
        GoodsInfoController *c = page->infoController();
        ProdBasePage *base = page->basePage();
        QCOMPARE(m_backend.lastRequest<qshop::IDReq>(kGetGoods).id(), 12);
        // Description pictures are listed from the qelban bucket under the id followed by a dash,
        // "12-".
        const auto prefix = m_backend.lastRequest<qcata::GetPrefixReq>(kGetPrefix);
        QCOMPARE(prefix.bucket(), std::string("qelban"));
        QCOMPARE(prefix.prefix(), std::string("12-"));
        QCOMPARE(base->nameInput()->text(), QStringLiteral("慢病用药援助计划"));
        QCOMPARE(base->tagsInput()->text(), QStringLiteral("慢病,用药"));
        QCOMPARE(base->introInput()->text(), QStringLiteral("三个月常用药"));
        QCOMPARE(base->bodyInput()->text(), QStringLiteral("## 说明\n\n**每人一次**"));
        // The price is edited as text; 120 arrives as "120".
        QCOMPARE(c->priceBox, QStringLiteral("120"));
        QCOMPARE(c->carousel.size(), 2);
        QCOMPARE(base->carouselEditor()->tileCount(), 2);
        QCOMPARE(c->listBodyPic, (QStringList{"12-5.jpg", "12-77.jpg"}));
        // The first listed picture is selected after loading.
        QCOMPARE(c->selectedBodyPic, QStringLiteral("12-5.jpg"));
        QCOMPARE(page->tabButtons().size(), 5);
        QTRY_VERIFY(base->previewView()->toPlainText().contains(QStringLiteral("每人一次")));
        // Long timeouts cover downloading and decoding the cover and the selected picture from the
        // store.
        QTRY_COMPARE_WITH_TIMEOUT(base->coverView()->state(), AvatarWidget::State::shown, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(base->bodyPicView()->state(), AvatarWidget::State::shown, 10000);
        saveShot(page.get(), "goods-info-existing");
        AppTheme::instance().apply(AppTheme::dark());
        saveShot(page.get(), "goods-info-existing-dark");
        AppTheme::instance().apply(AppTheme::light());

        // Double-clicking the selected picture appends it at the end of the description.
        base->bodyInput()->setSelection(0, 0);
        QTest::mouseDClick(base->bodyPicView(), Qt::LeftButton);
        const QString link = m_store->base() + QStringLiteral("/qelban/12-5.jpg");
        // The link is built from the store's base address, the bucket and the file name, and
        // written on a new line as a markdown image.
        QCOMPARE(c->markdown, QStringLiteral("## 说明\n\n**每人一次**\n![图](") + link + QStringLiteral(")"));
        QCOMPARE(base->bodyInput()->text(), c->markdown);
        QTRY_VERIFY_WITH_TIMEOUT(base->previewView()->pictureShown(link), 10000);

        // Saving without a new cover: SetGoods alone, every other field as loaded.
        m_backend.reply(kSetGoods, answer(0));
        // Tags typed with blanks around them are sent trimmed.
        base->tagsInput()->setText(QStringLiteral("  慢病,用药,援助 "));
        runTask(c->onSave());
        QTRY_VERIFY(!m_env->loading.texts("success").isEmpty());
        const auto saved = m_backend.lastRequest<qshop::GoodsInfo>(kSetGoods);
        QCOMPARE(saved.id(), 12);
        QCOMPARE(saved.tags(), std::string("慢病,用药,援助"));
        // Price, tip, stock, spec and banner go out as they were loaded, since nothing changed
        // them.
        QCOMPARE(saved.price(), 120);
        QCOMPARE(saved.tip(), 8);
        QCOMPARE(saved.stock(), 300);
        QCOMPARE(saved.spec(), project(12, 2, 3).data().spec());
        QCOMPARE(saved.banner(), std::string(R"([{"file":"1700.jpg"},{"file":"1701.jpg"}])"));
        QCOMPARE(saved.body(), c->markdown.toStdString());
        // Neither a cover nor a carousel picture was picked, so nothing is uploaded.
        QVERIFY(presigned(m_backend).isEmpty());
    }

    // Banner text that is empty or not a list: an empty carousel (with a message for the unreadable
    // one) that the next save writes as a list.
    void unreadableBanner_data()
    {
        // Each row gives the stored banner and whether a message is expected: an empty banner is
        // taken as an empty carousel without one.
        QTest::addColumn<QString>("banner");
        QTest::addColumn<bool>("toast");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("not JSON") << "轮播" << true;
        // Valid JSON that is not a list is treated like unreadable text.
        QTest::newRow("an object") << R"({"file":"1.jpg"})" << true;
    }
    void unreadableBanner()
    {
        QFETCH(QString, banner);
        QFETCH(bool, toast);
        m_backend.reply(kGetGoods, project(9, 3, 3, banner.toStdString()));
        m_backend.reply(kGetPrefix, names({}));
        m_backend.reply(kSetGoods, answer(0));
        auto page = openLoaded(9);
        QCOMPARE(page->infoController()->carousel.size(), 0);
        QCOMPARE(!m_env->loading.texts("toast").isEmpty(), toast);
        if (toast)
            QVERIFY(m_env->loading.lastText("toast").startsWith(QStringLiteral("轮播图数据有误:")));
        runTask(page->infoController()->onSave());
        // After the save the banner is written as the empty list "[]" whatever was stored.
        QCOMPARE(m_backend.lastRequest<qshop::GoodsInfo>(kSetGoods).banner(), std::string("[]"));
    }

    void saveFailures_data()
    {
        // Each row names the way the save fails, the start of the error expected and whether
        // SetGoods was sent before the failure.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("setGoodsSent");
        QTest::newRow("refused") << "refused" << "商品保存失败:标签(Tags)最多100个字" << true;
        QTest::newRow("no answer") << "transport" << "服务器开小差儿了:" << true;
        // A carousel upload and a price that is not whole stop the save before SetGoods; the cover
        // is uploaded only after SetGoods, so that call was already made.
        QTest::newRow("carousel upload") << "carousel" << "商品保存失败:轮播图上传失败" << false;
        QTest::newRow("price not whole") << "price" << "商品保存失败:价格和小费须为整数" << false;
        QTest::newRow("cover upload") << "cover" << "封面上传失败:(-4)" << true;
        // The project is read again just before it is written; without it nothing is written.
        QTest::newRow("stored project unreadable") << "read" << "商品保存失败:项目不存在" << false;
        QTest::newRow("stored project, no answer") << "read transport" << "服务器开小差儿了:" << false;
    }
    void saveFailures()
    {
        QFETCH(QString, failure);
        QFETCH(QString, error);
        QFETCH(bool, setGoodsSent);
        m_backend.reply(kGetGoods, project(12, 2, 3));
        m_backend.reply(kGetPrefix, names({}));
        auto page = openLoaded(12);
        GoodsInfoController *c = page->infoController();
        page->basePage()->tagsInput()->setText(QStringLiteral("新标签"));
        // The transport failure gives code 14 with a message, as in the list tests.
        if (failure == QLatin1String("refused"))
            m_backend.reply(kSetGoods, answer(1, {}, "标签(Tags)最多100个字"));
        else if (failure == QLatin1String("transport"))
            m_backend.fail(kSetGoods, 14, "backend down");
        else
            m_backend.reply(kSetGoods, answer(0));
        if (failure == QLatin1String("carousel")) {
            // A carousel picture picked from a file and not yet uploaded; a store status of 500
            // makes its upload fail.
            LogoInfo picked(QelOss::ban, 0, false);
            QVERIFY(picked.pickFile(pictureFile(QStringLiteral("c.jpg"))));
            c->carousel.logos << picked;
            m_store->putStatus = 500;
        }
        // "12.5" is not a whole number, so the save stops before writing.
        if (failure == QLatin1String("price"))
            c->priceBox = QStringLiteral("12.5");
        if (failure == QLatin1String("read")) {
            qshop::GetGoodsResp gone;
            gone.set_code(4);
            gone.set_msg("项目不存在");
            // clearScripts also drops the answers given for loading, so the save's read again gets
            // only the new answer.
            m_backend.clearScripts();
            m_backend.reply(kGetGoods, gone);
        }
        if (failure == QLatin1String("read transport")) {
            m_backend.clearScripts();
            m_backend.fail(kGetGoods, 14, "backend down");
        }
        if (failure == QLatin1String("cover")) {
            QVERIFY(c->cover.pickFile(pictureFile(QStringLiteral("cover.jpg"))));
            m_store->putStatus = 500;
        }
        runTask(c->onSave());
        QTRY_VERIFY(!m_env->loading.texts("error").isEmpty());
        const QString shown = m_env->loading.lastText("error");
        // Only the start is compared, because the failed call's message follows the prefix.
        QVERIFY2(shown.startsWith(error), qPrintable(shown));
        QVERIFY(m_env->loading.texts("success").isEmpty());
        QCOMPARE(!m_backend.requests(kSetGoods).empty(), setGoodsSent);
        // Whatever failed to upload waits for the next save.
        if (failure == QLatin1String("carousel"))
            QVERIFY(c->carousel.logos.last().isPicked());
        if (failure == QLatin1String("cover"))
            QVERIFY(c->cover.isPicked());
        // Whatever failed, the edit still counts as unsaved: leaving asks first.
        QVERIFY(c->hasUnsavedChanges());
        // The typed tags stay in the form after the failure.
        QCOMPARE(c->tagsBox, QStringLiteral("新标签"));
    }

    void newProjectWhoseIdIsUnreadable()
    {
        // Data that is not a number gives no id: the save reports it, createdId stays 0, and no
        // cover is uploaded.
        m_backend.reply(kAddGoods, answer(0, "n/a"));
        auto page = open("0", "2");
        GoodsInfoController *c = page->infoController();
        QTRY_COMPARE(c->prod.tp(), 2);
        // Three characters meet the name's minimum, so the save gets as far as AddGoods.
        c->nameBox = QStringLiteral("新项目");
        runTask(c->onSave());
        QTRY_COMPARE(m_env->loading.lastText("error"), QStringLiteral("商品保存失败:未返回项目编号"));
        QCOMPARE(c->createdId, 0);
        QVERIFY(presigned(m_backend).isEmpty());
    }

    // Description pictures: added as picked or cropped at the typed ratio, named by the project.
    void addPicture_data()
    {
        // Crop mode 0 uploads the file as picked; mode 1 shows the crop screen at the typed ratio,
        // where "0" becomes 1 and " 0.5 " is trimmed to 0.5.
        QTest::addColumn<int>("cropMode");
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<double>("cropRatio"); // 0: no crop screen
        QTest::newRow("as picked") << 0 << "1" << 0.0;
        QTest::newRow("cropped at 2") << 1 << "2" << 2.0;
        QTest::newRow("cropped, ratio 0 is 1") << 1 << "0" << 1.0;
        QTest::newRow("cropped, ratio with blanks") << 1 << " 0.5 " << 0.5;
    }
    void addPicture()
    {
        QFETCH(int, cropMode);
        QFETCH(QString, ratio);
        QFETCH(double, cropRatio);
        m_backend.reply(kGetGoods, project(12, 2, 3));
        m_backend.reply(kGetPrefix, names({"12-5.jpg"}));
        auto page = openLoaded(12);
        GoodsInfoController *c = page->infoController();
        c->onSetCrop(cropMode);
        QCOMPARE(page->basePage()->ratioInput()->isVisible(), cropMode == 1);
        c->ratioBox = ratio;
        const QByteArray picked = jpeg(positional(QSize(900, 600)));
        m_dialogs->pictures.push_back(writeFile(QStringLiteral("p.jpg"), picked));
        const QByteArray cropped = jpeg(positional(QSize(600, 300)));
        m_env->navigation.nextResult = cropped;
        // The store now lists the new picture too (its name is drawn at upload time).
        m_backend.handle(kGetPrefix, [this](const google::protobuf::Message &, const FakeBackend::Metadata &) {
            QStringList list{"12-5.jpg"};
            for (const QString &key : m_store->objects.keys())
                if (key.startsWith(QLatin1String("qelban/12-")) && key != QLatin1String("qelban/12-5.jpg"))
                    list << key.mid(7);
            return std::unique_ptr<google::protobuf::Message>(new qcata::GetPrefixResp(names(list)));
        });
        QTest::mouseClick(page->findChild<ButtonWidget *>("prod_add_picture"), Qt::LeftButton);
        QTRY_COMPARE(c->listBodyPic.size(), 2);
        const QString added = c->listBodyPic.last();
        // The name drawn for the upload is the id, a dash, one to three digits and ".jpg".
        QVERIFY2(QRegularExpression(QStringLiteral("^12-\\d{1,3}\\.jpg$")).match(added).hasMatch(), qPrintable(added));
        QCOMPARE(presigned(m_backend), QStringList{QStringLiteral("qelban/") + added});
        // The store holds the cropped bytes when the crop screen was shown, the picked bytes
        // otherwise.
        QCOMPARE(m_store->objects.value(QStringLiteral("qelban/") + added), cropRatio > 0 ? cropped : picked);
        // The crop screen is the only navigation here, so any recorded move means it was shown.
        const bool cropShown = !m_env->navigation.moves.isEmpty();
        QCOMPARE(cropShown, cropRatio > 0);
        if (cropShown)
            QCOMPARE(m_env->navigation.moves.last().args.value("ratio").toDouble(), cropRatio);
        // The picture just added is the selected one.
        QCOMPARE(c->selectedBodyPic, added);
    }

    // The picture list read again while the file dialog is open does not lose the pick.
    void listReadWhilePicking()
    {
        m_backend.reply(kGetGoods, project(12, 2, 3));
        m_backend.reply(kGetPrefix, names({"12-5.jpg"}));
        auto page = openLoaded(12);
        GoodsInfoController *c = page->infoController();
        // hold keeps the file dialog open until release, so the picture list can be read again
        // while a pick is in progress.
        m_dialogs->hold = true;
        // The task is kept in a local so the add goes on after the dialog is released.
        auto adding = c->onAddPic();
        QTRY_COMPARE(m_dialogs->openCount(), 1);
        runTask(c->getBodyPic());
        m_dialogs->release(pictureFile(QStringLiteral("late.jpg")));
        QTRY_COMPARE(presigned(m_backend).size(), 1);
        // The late pick is still uploaded under the project's prefix.
        QVERIFY(presigned(m_backend).first().startsWith(QLatin1String("qelban/12-")));
    }

    // A picture the store refuses: an error, nothing added to the list, nothing selected anew.
    void addPictureRefused()
    {
        m_backend.reply(kGetGoods, project(12, 2, 3));
        m_backend.reply(kGetPrefix, names({"12-5.jpg"}));
        auto page = openLoaded(12);
        GoodsInfoController *c = page->infoController();
        m_dialogs->pictures.push_back(pictureFile(QStringLiteral("p.jpg")));
        // With a store status of 500 the upload fails.
        m_store->putStatus = 500;
        runTask(c->onAddPic());
        QTRY_VERIFY(!m_env->loading.texts("error").isEmpty());
        QVERIFY2(m_env->loading.lastText("error").startsWith(QStringLiteral("上传图片失败")),
                 qPrintable(m_env->loading.lastText("error")));
        QVERIFY(m_env->loading.texts("success").isEmpty());
        // The list and the selection stay as loaded.
        QCOMPARE(c->listBodyPic, QStringList{QStringLiteral("12-5.jpg")});
        QCOMPARE(c->selectedBodyPic, QStringLiteral("12-5.jpg"));
    }

    void ratioThatIsNotANumber()
    {
        m_backend.reply(kGetGoods, project(12, 2, 3));
        m_backend.reply(kGetPrefix, names({}));
        auto page = openLoaded(12);
        GoodsInfoController *c = page->infoController();
        c->onSetCrop(1);
        // "1..5" does not parse as a ratio: a message is shown, nothing is uploaded and the crop
        // screen is not opened.
        c->ratioBox = QStringLiteral("1..5");
        m_dialogs->pictures.push_back(pictureFile(QStringLiteral("p.jpg")));
        runTask(c->onAddPic());
        QVERIFY(m_env->loading.lastText("toast").startsWith(QStringLiteral("宽高比不是数字")));
        QVERIFY(presigned(m_backend).isEmpty());
        QVERIFY(m_env->navigation.moves.isEmpty());
    }

    // Removing a picture reads the list again and keeps what the form holds.
    void dropPicture()
    {
        m_backend.reply(kGetGoods, project(12, 2, 3));
        m_backend.reply(kGetPrefix, names({"12-5.jpg", "12-77.jpg"}));
        auto page = openLoaded(12);
        GoodsInfoController *c = page->infoController();
        ProdBasePage *base = page->basePage();
        // The selection moves to the picture about to be removed, and the name is edited so the
        // test can check that the removal keeps it.
        c->onSelectPic(QStringLiteral("12-77.jpg"));
        base->nameInput()->setText(QStringLiteral("改过的名称"));
        m_backend.clearScripts();
        m_backend.reply(kGetPrefix, names({"12-5.jpg"}));
        QList<ButtonWidget *> deletes;
        // Picture rows are cast to buttons to read their text; only the visible row for 12-77.jpg
        // is taken, and its delete button is clicked.
        for (auto *row : page->findChildren<QWidget *>("prod_picture_row"))
            if (row->isVisible() && static_cast<QAbstractButton *>(row)->text() == QLatin1String("12-77.jpg"))
                deletes << row->findChild<ButtonWidget *>("drop_delete");
        QCOMPARE(deletes.size(), 1);
        QTest::mouseClick(deletes.first(), Qt::LeftButton);
        QTRY_COMPARE(c->listBodyPic, QStringList{"12-5.jpg"});
        // The removal names the qelban bucket and the bare file name.
        const auto removed = m_backend.lastRequest<qcata::MioReq>(kRemove);
        QCOMPARE(removed.bucketname(), std::string("qelban"));
        QCOMPARE(removed.objectname(), std::string("12-77.jpg"));
        // With the selected picture gone, the selection falls back to the one left.
        QCOMPARE(c->selectedBodyPic, QStringLiteral("12-5.jpg"));
        QCOMPARE(base->nameInput()->text(), QStringLiteral("改过的名称"));
        QVERIFY(m_backend.requests(kGetGoods).empty()); // the project is not read again
        // The last one removed: nothing is selected, inserting does nothing.
        m_backend.clearScripts();
        m_backend.reply(kGetPrefix, names({}));
        // Removing the last picture leaves nothing selected, and inserting then leaves the
        // description as it was.
        runTask(c->onDropPic(QStringLiteral("12-5.jpg")));
        QCOMPARE(c->selectedBodyPic, QString());
        const QString before = c->markdown;
        c->onInsertPic();
        QCOMPARE(c->markdown, before);
    }

    // A new project: nothing to delete before its first save; a cover picked only after the first
    // save is stored under the id the project got, never under 0.
    void coverPickedAfterTheFirstSave()
    {
        // AddGoods gives id 58; SetGoods and GetGoods are scripted for the second save, which
        // reads the project again and writes it.
        m_backend.reply(kAddGoods, answer(0, "58"));
        m_backend.reply(kSetGoods, answer(0));
        m_backend.reply(kGetGoods, project(58, 2, 3));
        auto page = open("0", "2");
        GoodsInfoController *c = page->infoController();
        QTRY_COMPARE(c->prod.tp(), 2);
        ProdBasePage *base = page->basePage();
        // Before the first save the project cannot be deleted: the button is hidden and onDelProd
        // sends nothing and records no loading event.
        QVERIFY(!c->canDelete());
        QVERIFY(!base->deleteButton()->isVisible());
        runTask(c->onDelProd());
        QVERIFY(m_backend.requests(kDelGoods).empty());
        QVERIFY(m_env->loading.events.isEmpty());

        base->nameInput()->setText(QStringLiteral("上门康复评估"));
        // The first save has no cover to upload; afterwards the delete button is shown.
        runTask(c->onSave());
        QCOMPARE(c->createdId, 58);
        QVERIFY(presigned(m_backend).isEmpty());
        QVERIFY(base->deleteButton()->isVisible());

        m_dialogs->pictures.push_back(pictureFile(QStringLiteral("cover.jpg")));
        const QByteArray cropped = jpeg(positional(QSize(600, 600)));
        m_env->navigation.nextResult = cropped;
        QTest::mouseClick(base->coverView(), Qt::LeftButton);
        QTRY_VERIFY(c->cover.isPicked());
        runTask(c->onSave());
        // The second save writes project 58 and uploads the cover as qelgoods/58.jpg, never as
        // 0.jpg.
        QCOMPARE(m_backend.lastRequest<qshop::GoodsInfo>(kSetGoods).id(), 58);
        QCOMPARE(presigned(m_backend), QStringList{"qelgoods/58.jpg"});
        QCOMPARE(m_store->objects.value("qelgoods/58.jpg"), cropped);
        QVERIFY(!m_store->objects.contains("qelgoods/0.jpg"));
        // The cover's URL now points at the stored object, and nothing is left unsaved.
        QVERIFY(c->cover.url().endsWith(QLatin1String("/qelgoods/58.jpg")));
        QVERIFY(!c->hasUnsavedChanges());

        // Deleting now deletes that project.
        m_backend.reply(kDelGoods, answer(0));
        runTask(c->onDelProd());
        // The delete request carries the id the project got.
        QCOMPARE(m_backend.lastRequest<qshop::IDReq>(kDelGoods).id(), 58);
    }

    // The save reads the project again and writes back what the other tabs stored since this tab
    // loaded (the questionnaire, stock, quota, term, state); only the basic data is this tab's.
    void saveKeepsWhatOtherTabsStored()
    {
        m_backend.reply(kGetGoods, project(12, 2, 3, R"([{"file":"1700.jpg"}])"));
        m_backend.reply(kGetPrefix, names({}));
        auto page = openLoaded(12);
        GoodsInfoController *c = page->infoController();
        // The answer to the save's read differs from the loaded project in spec, stock, quota,
        // term, stat and sale, and in the name.
        qshop::GetGoodsResp now = project(12, 2, 3, R"([{"file":"1700.jpg"}])");
        now.mutable_data()->set_spec(R"([{"id":"1","tp":0,"awes":[]},{"id":"2","tp":0,"awes":[]}])");
        now.mutable_data()->set_stock(450);
        now.mutable_data()->set_quota(3);
        now.mutable_data()->set_term(1893456000);
        now.mutable_data()->set_stat(9);
        now.mutable_data()->set_sale(21);
        // Changed elsewhere too, but this tab's own: the form wins.
        now.mutable_data()->set_alias("别处改的名称");
        m_backend.clearScripts();
        m_backend.reply(kGetGoods, now);
        m_backend.reply(kSetGoods, answer(0));
        const size_t reads = m_backend.requests(kGetGoods).size();
        page->basePage()->nameInput()->setText(QStringLiteral("慢病用药援助计划二期"));
        // onSelectAct(2) changes the act choice, one of this tab's own fields.
        c->onSelectAct(2);
        runTask(c->onSave());
        QTRY_VERIFY(!m_env->loading.texts("success").isEmpty());
        // The save reads the project exactly once more before writing.
        QCOMPARE(m_backend.requests(kGetGoods).size(), reads + 1);
        const auto sent = m_backend.lastRequest<qshop::GoodsInfo>(kSetGoods);
        QCOMPARE(sent.id(), 12);
        QCOMPARE(sent.alias(), std::string("慢病用药援助计划二期"));
        QCOMPARE(sent.act(), 2);
        // Tags and banner were not edited, so they go out as loaded.
        QCOMPARE(sent.tags(), std::string("慢病,用药"));
        QCOMPARE(sent.banner(), std::string(R"([{"file":"1700.jpg"}])"));
        QCOMPARE(sent.spec(), now.data().spec());
        QCOMPARE(sent.stock(), 450);
        QCOMPARE(sent.quota(), 3);
        QCOMPARE(sent.term(), 1893456000);
        QCOMPARE(sent.stat(), 9);
        QCOMPARE(sent.sale(), 21);
        QVERIFY(!c->hasUnsavedChanges());
    }

    // Unsaved changes are what a save would write differently from what was loaded: typing
    // something and typing it back, blanks the save trims away, a description the box shows with
    // its own line ends are no change. 放弃 shows the project as loaded again; 保存 stores it.
    void unsavedChanges_data()
    {
        // Each row gives the description the project is loaded with, the edit applied and whether
        // that edit counts as unsaved.
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("changed");
        const QString body = QStringLiteral("## 说明\n\n**每人一次**");
        QTest::newRow("as loaded") << body << "" << false;
        // CRLF line ends, a non-breaking space and a trailing CR are shown differently by the box,
        // yet the project as loaded still counts as unchanged.
        QTest::newRow("description read with other line ends")
            << QStringLiteral("## 说明\r\n\r\n每人\u00a0一次\r") << "" << false;
        QTest::newRow("name") << body << "name" << true;
        // "X" typed and then removed with Backspace brings the name back to its loaded value.
        QTest::newRow("name typed and typed back") << body << "name back" << false;
        QTest::newRow("blanks around the name") << body << "name blanks" << false;
        QTest::newRow("tags") << body << "tags" << true;
        QTest::newRow("introduction") << body << "intro" << true;
        QTest::newRow("description") << body << "body" << true;
        QTest::newRow("review rule") << body << "act" << true;
        QTest::newRow("delivery") << body << "exp" << true;
        QTest::newRow("cover picked") << body << "cover" << true;
        QTest::newRow("carousel picture added") << body << "carousel" << true;
        QTest::newRow("carousel reordered") << body << "carousel order" << true;
    }
    void unsavedChanges()
    {
        QFETCH(QString, body);
        QFETCH(QString, edit);
        QFETCH(bool, changed);
        // A goods project, so the third delivery choice is on offer, with two carousel files that
        // can be swapped.
        qshop::GetGoodsResp loaded = project(12, 3, 3, R"([{"file":"1700.jpg"},{"file":"1701.jpg"}])");
        loaded.mutable_data()->set_body(body.toStdString());
        m_backend.reply(kGetGoods, loaded);
        m_backend.reply(kGetPrefix, names({}));
        m_backend.reply(kSetGoods, answer(0));
        auto page = openLoaded(12);
        GoodsInfoController *c = page->infoController();
        ProdBasePage *base = page->basePage();
        // The box shows the description as a QPlainTextEdit renders it.
        QCOMPARE(base->bodyInput()->text(), asShown(body));
        QVERIFY(!c->hasUnsavedChanges());

        if (edit == QLatin1String("name")) {
            QTest::keyClicks(base->nameInput()->field()->lineEdit(), "X");
        } else if (edit == QLatin1String("name back")) {
            QTest::keyClicks(base->nameInput()->field()->lineEdit(), "X");
            QVERIFY(c->hasUnsavedChanges());
            QTest::keyClick(base->nameInput()->field()->lineEdit(), Qt::Key_Backspace);
        } else if (edit == QLatin1String("name blanks")) {
            base->nameInput()->setText(QStringLiteral(" 慢病用药援助计划  "));
        } else if (edit == QLatin1String("tags")) {
            base->tagsInput()->setText(QStringLiteral("慢病"));
        } else if (edit == QLatin1String("intro")) {
            base->introInput()->setText(QStringLiteral("六个月常用药"));
        } else if (edit == QLatin1String("body")) {
            base->bodyInput()->setText(QStringLiteral("新的说明"));
        } else if (edit == QLatin1String("act")) {
            QTest::mouseClick(page->findChild<RadioWidget *>("prod_act_3"), Qt::LeftButton);
        } else if (edit == QLatin1String("exp")) {
            QTest::mouseClick(page->findChild<RadioWidget *>("prod_exp_2"), Qt::LeftButton);
            // An address is filled in as well, along with the third delivery choice.
            base->addrInput()->setText(QStringLiteral("上海市浦东新区张杨路1888号"));
        } else if (edit == QLatin1String("cover")) {
            QVERIFY(c->cover.pickFile(pictureFile(QStringLiteral("cover.jpg"))));
        } else if (edit == QLatin1String("carousel")) {
            LogoInfo picked(QelOss::ban, 0, false);
            QVERIFY(picked.pickFile(pictureFile(QStringLiteral("c.jpg"))));
            c->carousel.logos << picked;
        } else if (edit == QLatin1String("carousel order")) {
            // Swapping the two loaded carousel files changes only their order, which still counts
            // as a change.
            c->carousel.logos.swapItemsAt(0, 1);
        }
        QCOMPARE(c->hasUnsavedChanges(), changed);
        if (!changed)
            return;

        // 放弃: the form shows the project as loaded, and nothing is pending.
        const QString typedName = c->nameBox;
        // Discarding brings back the loaded name, description, act 1, the carousel in its loaded
        // order and no picked cover, and writes nothing.
        c->discardChanges();
        QVERIFY(!c->hasUnsavedChanges());
        QCOMPARE(base->nameInput()->text(), QStringLiteral("慢病用药援助计划"));
        QCOMPARE(base->bodyInput()->text(), asShown(body));
        QCOMPARE(c->prod.act(), 1);
        QCOMPARE(c->carousel.encode(), QStringLiteral(R"([{"file":"1700.jpg"},{"file":"1701.jpg"}])"));
        QVERIFY(!c->cover.isPicked());
        QVERIFY(m_backend.requests(kSetGoods).empty());

        // 保存 stores the edit made again; afterwards nothing is unsaved.
        base->nameInput()->setText(typedName + QStringLiteral("Y"));
        QVERIFY(c->hasUnsavedChanges());
        // saveChanges reports success, and the name sent is the one typed.
        QVERIFY(runTask(c->saveChanges()));
        QCOMPARE(m_backend.lastRequest<qshop::GoodsInfo>(kSetGoods).alias(), (typedName + QStringLiteral("Y")).toStdString());
        QVERIFY(!c->hasUnsavedChanges());
    }

    // A save the form refuses answers the guard no, and shows the basic tab with its messages.
    void saveChangesRefusedByTheForm()
    {
        m_backend.reply(kGetGoods, project(12, 2, 3));
        m_backend.reply(kGetPrefix, names({}));
        auto page = openLoaded(12);
        GoodsInfoController *c = page->infoController();
        // A one-character name fails the minimum of 3; tab 2 is chosen first so that the refusal
        // has to bring the basic tab back.
        page->basePage()->nameInput()->setText(QStringLiteral("慢"));
        c->onTabTap(2);
        QVERIFY(c->hasUnsavedChanges());
        // The refused save returns false, sends no SetGoods and shows the name's error on the
        // basic tab.
        QVERIFY(!runTask(c->saveChanges()));
        QCOMPARE(c->currentTab, 0);
        QCOMPARE(page->tabView()->currentWidget(), page->basePage());
        QVERIFY(!page->basePage()->nameInput()->formField()->errorText().isEmpty());
        QVERIFY(m_backend.requests(kSetGoods).empty());
    }

    // "刷新" asks before it drops unsaved edits; 取消 keeps them, 放弃 loads the project again.
    void refreshButtonAsks()
    {
        m_backend.reply(kGetGoods, project(12, 2, 3));
        m_backend.reply(kGetPrefix, names({}));
        auto page = openLoaded(12);
        GoodsInfoController *c = page->infoController();
        // Questions about unsaved edits are answered in turn: cancel first, then discard.
        RecordingQuestions questions;
        questions.unsavedAnswers = {Questions::Unsaved::cancel, Questions::Unsaved::discard};
        auto *refresh = page->findChild<QWidget *>("prod_refresh");

        // Without changes it reloads at once (the pictures are listed once the project is shown).
        QTest::mouseClick(refresh, Qt::LeftButton);
        QTRY_COMPARE(m_backend.requests(kGetPrefix).size(), size_t(2));
        // Without edits the button reloads at once: a second GetGoods, and a second GetPrefix once
        // the project is shown, without asking.
        QCOMPARE(m_backend.requests(kGetGoods).size(), size_t(2));
        QCOMPARE(questions.unsavedAsked, 0);

        page->basePage()->nameInput()->setText(QStringLiteral("改过的名称"));
        QTest::mouseClick(refresh, Qt::LeftButton);
        QTRY_COMPARE(questions.unsavedAsked, 1);
        // The short wait shows that cancelling does not reload: still two reads and the edited
        // name in place.
        QTest::qWait(50);
        QCOMPARE(m_backend.requests(kGetGoods).size(), size_t(2));
        QCOMPARE(page->basePage()->nameInput()->text(), QStringLiteral("改过的名称"));

        QTest::mouseClick(refresh, Qt::LeftButton);
        // The discard answer reloads: a third GetGoods, the loaded name back and nothing unsaved.
        QTRY_COMPARE(m_backend.requests(kGetGoods).size(), size_t(3));
        QCOMPARE(questions.unsavedAsked, 2);
        QTRY_COMPARE(page->basePage()->nameInput()->text(), QStringLiteral("慢病用药援助计划"));
        QVERIFY(!c->hasUnsavedChanges());
    }

    // The editor opens with the focus in the name box, once the project has loaded (the form is
    // laid out again for its kind) as before; choosing a tab puts the focus into it.
    void focusOnOpening()
    {
        // GetGoods is delayed 150 ms, so the focus is checked both before the project arrives and
        // after the form is laid out for its kind.
        FocusRule::install();
        m_backend.reply(kGetGoods, project(12, 2, 3), 150);
        m_backend.reply(kGetPrefix, names({}));
        auto page = open("12");
        // The window has to be active for widgets to take the focus.
        QApplication::setActiveWindow(page.get());
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QTRY_VERIFY(page->basePage()->nameInput()->field()->lineEdit()->hasFocus());
        QTRY_COMPARE(page->infoController()->prod.id(), 12);
        QCOMPARE(page->basePage()->nameInput()->text(), QStringLiteral("慢病用药援助计划"));
        QTRY_VERIFY(page->basePage()->nameInput()->field()->lineEdit()->hasFocus());

        QTest::mouseClick(page->tabButtons().at(2), Qt::LeftButton);
        // The publish tab is a PageWidget, and the focus lands in a line edit inside it.
        auto *pub = qobject_cast<PageWidget *>(page->tabView()->currentWidget());
        QVERIFY(pub);
        QTRY_VERIFY(pub->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        QTest::mouseClick(page->tabButtons().at(0), Qt::LeftButton);
        QTRY_VERIFY(page->basePage()->nameInput()->field()->lineEdit()->hasFocus());
    }

    // After a save's overlay the focus is back in the tab: where it was for Ctrl+S, in the first
    // box when the title bar's button took it.
    void focusAfterSave()
    {
        FocusRule::install();
        m_backend.reply(kGetGoods, project(12, 2, 3));
        m_backend.reply(kGetPrefix, names({}));
        m_backend.reply(kSetGoods, answer(0));
        auto page = openLoaded(12);
        // The overlay blocks input while the save runs; the focus is checked once input is
        // unblocked again.
        LoadingOverlay overlay(page.get());
        QApplication::setActiveWindow(page.get());
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QLineEdit *tags = page->basePage()->tagsInput()->field()->lineEdit();
        tags->setFocus();
        QTRY_VERIFY(tags->hasFocus());
        QTest::keyClick(tags, Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(m_backend.requests(kSetGoods).size(), size_t(1));
        QTRY_VERIFY_WITH_TIMEOUT(!Loading::inputBlocked(), 10000);
        QTRY_VERIFY(tags->hasFocus());

        // Clicking the title bar's save button takes the focus away, so after this save it goes to
        // the name box, a place FocusRule does not count as misplaced.
        QTest::mouseClick(page->findChild<QWidget *>("prod_save"), Qt::LeftButton);
        QTRY_COMPARE(m_backend.requests(kSetGoods).size(), size_t(2));
        QTRY_VERIFY_WITH_TIMEOUT(!Loading::inputBlocked(), 10000);
        QTRY_VERIFY(page->basePage()->nameInput()->field()->lineEdit()->hasFocus());
        QVERIFY(!FocusRule::isMisplaced(QApplication::focusWidget()));
    }

    void deleteProject()
    {
        m_backend.reply(kGetGoods, project(12, 2, 3));
        m_backend.reply(kGetPrefix, names({}));
        // The first deletion is refused: the error shows the answer's message and no navigation
        // happens.
        m_backend.reply(kDelGoods, answer(1, {}, "项目不存在"));
        auto page = openLoaded(12);
        GoodsInfoController *c = page->infoController();
        runTask(c->onDelProd());
        QTRY_COMPARE(m_env->loading.lastText("error"), QStringLiteral("删除商品失败:项目不存在"));
        QVERIFY(m_env->navigation.moves.isEmpty());

        // A list open below the editor is reloaded, and the editor closes.
        ProdIndexController list;
        m_backend.clearScripts();
        m_backend.reply(kGoodsShop, qshop::GetGoodssResp());
        m_backend.reply(kDelGoods, answer(0));
        // The delete button shows the busy text, goes back with id 3 and reloads the list from
        // page 1.
        QTest::mouseClick(page->findChild<QWidget *>("prod_delete"), Qt::LeftButton);
        QTRY_VERIFY(!m_env->navigation.moves.isEmpty());
        QCOMPARE(m_backend.lastRequest<qshop::IDReq>(kDelGoods).id(), 12);
        QVERIFY(m_env->loading.has("busy", QStringLiteral("删除商品...")));
        QCOMPARE(m_env->navigation.moves.last().op, QStringLiteral("back"));
        QCOMPARE(m_env->navigation.moves.last().id, 3);
        QTRY_COMPARE(m_backend.requests(kGoodsShop).size(), size_t(1));
        QCOMPARE(m_backend.lastRequest<qshop::KeyPageReq>(kGoodsShop).page(), 1);
    }

    void tabs()
    {
        m_backend.reply(kGetGoods, project(12, 2, 3));
        m_backend.reply(kGetPrefix, names({}));
        auto page = openLoaded(12);
        QStringList titles;
        for (ButtonWidget *b : page->tabButtons())
            titles << b->label()->text();
        // Five tabs in this order for a loaded service project.
        QCOMPARE(titles, (QStringList{"基本资料", "申请填报", "发布", "推广", "反馈"}));
        QTest::mouseClick(page->tabButtons().at(2), Qt::LeftButton);
        QCOMPARE(page->infoController()->currentTab, 2);
        QCOMPARE(page->tabView()->currentIndex(), 2);
        // The selected tab's background resolves to the primary colour; the others have none set.
        QCOMPARE(page->tabButtons().at(2)->background().resolve(), AppColors::primary());
        QVERIFY(!page->tabButtons().at(0)->background().isSet());
    }

    // F5 in the form reloads the project.
    void refreshKey()
    {
        m_backend.reply(kGetGoods, project(12, 2, 3));
        m_backend.reply(kGetPrefix, names({}));
        auto page = openLoaded(12);
        page->basePage()->nameInput()->field()->lineEdit()->setFocus();
        QTRY_VERIFY(page->basePage()->nameInput()->field()->lineEdit()->hasFocus());
        // F5 pressed inside the name box reloads the project: a second GetGoods.
        QTest::keyClick(page->basePage()->nameInput()->field()->lineEdit(), Qt::Key_F5);
        QTRY_COMPARE(m_backend.requests(kGetGoods).size(), size_t(2));
    }

    void withoutTheRight()
    {
        // Logged in as user 5 with only the requ module in the ACL: the basic page is built
        // without its form, and the no-access message is shown.
        runTask(m_env->session->login(quser::Profile(), tokenFor(5)));
        Session::to().setAcl(QelAcl::make({QelMods::requ}));
        m_backend.reply(kGetGoods, project(12, 2, 3));
        m_backend.reply(kGetPrefix, names({}));
        auto page = open("12");
        QVERIFY(!page->basePage()->allowed());
        QVERIFY(!page->basePage()->nameInput());
        QCOMPARE(m_env->loading.lastText("toast"), QStringLiteral("没有访问权限, 请与管理员联系"));
        // The group right of the projects grants it.
        Session::to().setAcl(QelAcl::make({QelMods::goods}));
        auto granted = open("12");
        QVERIFY(granted->basePage()->allowed());
    }

    void loadFailure()
    {
        // A delivered answer with code 4: the message shows the code in parentheses followed by
        // the answer's text.
        qshop::GetGoodsResp missing;
        missing.set_code(4);
        missing.set_msg("项目不存在");
        m_backend.reply(kGetGoods, missing);
        auto page = open("404");
        QTRY_VERIFY(!m_env->loading.texts("toast").isEmpty());
        QCOMPARE(m_env->loading.lastText("toast"), QStringLiteral("获取数据失败:(4)项目不存在"));
        // The project stays empty with id 0, and the picture list is asked for at most once.
        QCOMPARE(page->infoController()->prod.id(), 0);
        QVERIFY(m_backend.requests(kGetPrefix).size() <= 1);
    }
};

QEL_TEST_MAIN(TestGoodsInfo)
#include "tst_goods_info.moc"
