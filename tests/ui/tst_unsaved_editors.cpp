// The console's editors in the main window, against the fake backend: the unsaved-changes guard
// over each editor kind × each road out of it × each answer (保存 / 放弃 / 取消), an editor without
// changes, which is left at once without a question; and where the keyboard focus goes when an
// editor opens and after its save's overlay or a dialog.
#include "components/awe_edit_widget.h"
#include "controls/button_flat_widget.h"
#include "controls/button_widget.h"
#include "controls/check_widget.h"
#include "controls/rail_nav_page.h"
#include "controls/rail_widget.h"
#include "controls/surface_button.h"
#include "controls/text_field.h"
#include "controls/title_input_widget.h"
#include "controls/tree_view.h"
#include "pages/actor/actor_acl_controller.h"
#include "pages/actor/actor_acl_page.h"
#include "pages/ai/ai_awe_pane.h"
#include "pages/ai/ai_body_controller.h"
#include "pages/ai/ai_body_map_widget.h"
#include "pages/ai/ai_body_page.h"
#include "pages/ai/ai_check_controller.h"
#include "pages/ai/ai_check_page.h"
#include "pages/ai/ai_mark_widget.h"
#include "pages/pub/cata_controller.h"
#include "pages/pub/cata_editor.h"
#include "pages/pub/cata_page.h"
#include "pages/shop/shop_info_controller.h"
#include "pages/shop/shop_del_dialog.h"
#include "pages/shop/shop_info_page.h"
#include "pages/system/main_page.h"
#include "pages/system/navi_rail.h"
#include "pages/user/user_add_controller.h"
#include "pages/user/user_add_page.h"
#include "components/awe_bar_list_view.h"
#include "models/pb_variant.h"
#include "support/card_fixtures.h"
#include "support/console_window.h"
#include "support/fake_fixtures.h"
#include "support/recording_dialogs.h"
#include "support/test_env.h"
#include "ui/focus_rule.h"
#include "ui/loading_overlay.h"
#include "ui/router.h"

#include <QLineEdit>
#include <QtTest>

#include <functional>
#include <mutex>

namespace {

// Method paths that the fake backend is scripted with and whose requests are counted; each
// editor's savePath and reloadPath is one of these.
const std::string kGetShop = "/qshop.Shop/GetShop";
const std::string kSetShop = "/qshop.Shop/SetShop";
const std::string kRegist = "/quser.User/Regist";
const std::string kSetAcl = "/qshop.Shop/SetACL";
const std::string kGetCata = "/qcata.Cata/GetCata";
const std::string kSetCata = "/qcata.Cata/SetCata";
const std::string kGetCards = "/quser.Card/GetCards";
const std::string kSetCard = "/quser.Card/SetCard";

// Sixteen colon-separated fields, all "1", handed to workAs in init as the signed-in user's rights
// string.
const QString kAllRights = QStringLiteral("1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1");
// The shop's info JSON: the merchant editor's open waits until the owner field shows "张三" from it,
// and its edit replaces that owner with "李四".
const char *kShopInfo = R"({"name":"仁心康复服务有限公司","owner":"张三","addr":"北京","idno":"123","idpic":"","phone":"400"})";
// Body of the single symptom-library card served by cards(), card 11.
const char *kLibrary = R"([{"id":"1","tp":0,"awes":[{"id":"0","tp":1,"title":"体温","unit":"℃","range":"36-37.3"}]}])";
// Body of checkup template card 21; card 22 is served with an empty array instead.
const char *kTemplate = R"([{"id":"0","tp":1,"title":"白细胞计数","unit":"10^9/L","range":"3.5-9.5"}])";

// The six editors under test; editorOf turns each into an Editor.
enum class Kind { shop, userAdd, acl, cata, aiBody, aiCheck };
// Ways out of an editor; an editor only gets the roads listed in its Editor::roads, so not every
// pair is a test row.
enum class Road { back, inner, f5, rail, signOut };
// What the user answers; unchanged: nothing was edited, so nothing may be asked.
enum class Answer { save, discard, cancel, unchanged };

// The categories as a backend stores them: a SetCata is what later GetCata answers hold.
class Categories {
public:
    // Registers the GetCata and SetCata handlers; both capture this, so the backend's scripts must
    // be cleared before this object is destroyed, which is why script() and cleanup() call
    // clearScripts first.
    void serve(FakeBackend &backend)
    {
        backend.handle(kGetCata, [this](const google::protobuf::Message &, const FakeBackend::Metadata &) {
            // Both handlers take the same mutex, so a GetCata answer copies m_stored as a whole,
            // never halfway through a SetCata update.
            const std::lock_guard<std::mutex> lock(m_mutex);
            // Each answer is a copy of the stored reply, so later saves do not change a reply
            // already handed out.
            return std::make_unique<qcata::GetCataResp>(m_stored);
        });
        backend.handle(kSetCata, [this](const google::protobuf::Message &request, const FakeBackend::Metadata &) {
            // The request is cast to CataInfo without a check; it relies on kSetCata carrying that
            // type.
            const auto &sent = static_cast<const qcata::CataInfo &>(request);
            const std::lock_guard<std::mutex> lock(m_mutex);
            // Replaces the stored row whose id matches; a SetCata with an unknown id changes
            // nothing and adds no row. Example: saving id 1 with alias "医疗健康服务" makes the next
            // GetCata list row 1 under that alias.
            for (qcata::CataInfo &info : *m_stored.mutable_data())
                if (info.id() == sent.id())
                    info = sent;
            // A default BaseResp, so every SetCata is answered with the default code.
            return std::make_unique<qcata::BaseResp>();
        });
    }

private:
    // Three categories: ids 1 and 6 at the top (parent 0) and id 2 under 1, all with stat 1; the
    // category editor opens row "1" and its inner road taps row "6".
    static qcata::GetCataResp initial()
    {
        qcata::GetCataResp r;
        const struct {
            qint64 id, parent;
            const char *alias;
        } rows[] = {{1, 0, "医疗服务"}, {2, 1, "门诊服务"}, {6, 0, "健康好物"}};
        for (const auto &c : rows) {
            qcata::CataInfo *info = r.add_data();
            info->set_id(c.id);
            info->set_parentid(c.parent);
            info->set_alias(c.alias);
            info->set_stat(1);
        }
        return r;
    }

    std::mutex m_mutex;
    // Each Categories starts from initial(); script() makes a fresh one per test, so edits saved
    // in one test never reach the next.
    qcata::GetCataResp m_stored = initial();
};

// The cards of both health-assistant screens, by the kind asked for.
std::unique_ptr<google::protobuf::Message> cards(const google::protobuf::Message &request,
                                                 const FakeBackend::Metadata &)
{
    // The request's tp picks the screen: AiBodyController::kCardKind gets the symptom library, any
    // other value the checkup templates.
    const auto &req = static_cast<const quser::KeyPageReq &>(request);
    if (req.tp() == AiBodyController::kCardKind)
        return std::make_unique<quser::GetCardsResp>(cardsReply({cardInfo(11, 1, 101, "左臂", kLibrary)}));
    // Two template cards, 21 and 22; the checkup editor's open waits until exactly two templates
    // are loaded.
    return std::make_unique<quser::GetCardsResp>(
        cardsReply({cardInfo(21, 2, 0, "血常规", kTemplate), cardInfo(22, 2, 0, "肝功能", "[]")}));
}

// Sets a title input's text as typed over it: focus, select all, then insert, which replaces the
// selection, so the field ends with exactly text whatever it held before.
void typeInto(TitleInputWidget *input, const QString &text)
{
    // The inner QLineEdit of the input's field is edited, not the wrapper.
    QLineEdit *line = input->field()->lineEdit();
    line->setFocus();
    line->selectAll();
    line->insert(text);
}

// One editor kind in the main window: how it is opened, changed, left from inside and saved.
struct Editor {
    QString section;      // the side rail's entry
    // Passed to console.navigator; only a nonzero value gives leaving() a navigator, and
    // Road::back needs one, so only kinds with a navigator list that road.
    int navigator = 0;    // the nested navigator holding the editor, or 0 for a second-rail page
    // -1 means the editor is not on a second rail; otherwise the rail road clicks the second
    // rail's other entry.
    int railEntry = -1;   // the second rail's entry of the page
    // leaving() expects no request on this path after cancel, discard or no changes, and one
    // carrying the edit after save.
    std::string savePath; // the call its save makes
    // Empty for kinds without an F5 road; leaving() counts requests on it before leaving and takes
    // F5 as done once the count grows.
    std::string reloadPath;
    // One leaving row per road and answer; the first road also serves the no-changes row.
    QList<Road> roads;
    // Shows the editor (loaded) and answers its page.
    std::function<PageWidget *(ConsoleWindow &)> open;
    // Makes a change the page's controller must report through hasUnsavedChanges.
    std::function<void(PageWidget *)> edit;
    // The edit still shows.
    std::function<bool(PageWidget *)> showsEdit;
    // What the save sent carries the edit.
    std::function<bool(FakeBackend &)> savedEdit;
    // The choice inside the editor that swaps what it shows, and whether it was made.
    std::function<void(PageWidget *)> inner;
    // inner and innerTaken are set only for kinds whose roads include Road::inner.
    std::function<bool(PageWidget *)> innerTaken;
    // A save that keeps the editor open (refused, or one that stays), started as the user would.
    std::function<void(PageWidget *, FakeBackend &)> saveStaying;
};

// Returns the navigator once route is on top, or null if the section or navigator is not found or
// the route does not show within 5000 ms.
StackNavigator *pushOn(ConsoleWindow &console, const QString &section, int id, const QString &route,
                       const QVariantMap &args)
{
    if (!console.section(section))
        return nullptr;
    StackNavigator *nav = console.navigator(id);
    if (!nav)
        return nullptr;
    // Pushes the route with its arguments onto the navigator with this id.
    Navigation::to().toNamed(route, args, id);
    // qWaitFor processes events while it waits, so the navigation can complete before the route is
    // compared.
    if (!QTest::qWaitFor([&] { return nav->currentRoute() == route; }, 5000))
        return nullptr;
    return nav;
}

// Null when the section is not a RailNavPage, which callers treat as a failed open.
RailNavPage *railOf(ConsoleWindow &console, const QString &section)
{
    return qobject_cast<RailNavPage *>(console.section(section));
}

// Called both in leaving_data and in each test, so the data rows carry only the enums, never the
// lambdas.
Editor editorOf(Kind kind)
{
    Editor e;
    switch (kind) {
    case Kind::shop:
        e.section = QStringLiteral("商家管理");
        e.navigator = 5;
        e.savePath = kSetShop;
        e.reloadPath = kGetShop;
        e.roads = {Road::back, Road::f5, Road::rail, Road::signOut};
        e.open = [](ConsoleWindow &console) -> PageWidget * {
            // The page gets the shop built by shopOf for id 7 under the "shop" argument.
            const QVariantMap args{{QStringLiteral("shop"), QVariant::fromValue(shopOf(7, "仁心康复", kShopInfo))}};
            StackNavigator *nav = pushOn(console, QStringLiteral("商家管理"), 5, QStringLiteral("/info"), args);
            auto *page = nav ? qobject_cast<ShopInfoPage *>(nav->currentPage()) : nullptr;
            // open returns the page only after the loaded owner shows, so edit works on loaded
            // content.
            if (!page || !QTest::qWaitFor([&] { return page->ownerInput()->text() == QStringLiteral("张三"); }, 5000))
                return nullptr;
            return page;
        };
        e.edit = [](PageWidget *p) { typeInto(static_cast<ShopInfoPage *>(p)->ownerInput(), QStringLiteral("李四")); };
        e.showsEdit = [](PageWidget *p) {
            return static_cast<ShopInfoPage *>(p)->ownerInput()->text() == QStringLiteral("李四");
        };
        e.savedEdit = [](FakeBackend &b) {
            // The SetShop request's info string must contain the new owner.
            return QString::fromStdString(b.lastRequest<qshop::ShopInfo>(kSetShop).info()).contains("李四");
        };
        e.saveStaying = [](PageWidget *p, FakeBackend &b) {
            // Scripts a reply with code 1 and a message, a refusal that leaves the editor open,
            // then saves with a click as a user would.
            b.reply(kSetShop, withCode<qshop::BaseResp>(1, "商家名称重复"), 100);
            QTest::mouseClick(static_cast<ShopInfoPage *>(p)->saveButton(), Qt::LeftButton);
        };
        break;
    // No reloadPath here, matching the absence of an F5 road.
    case Kind::userAdd:
        e.section = QStringLiteral("用户管理");
        e.navigator = 7;
        e.savePath = kRegist;
        e.roads = {Road::back, Road::rail, Road::signOut};
        e.open = [](ConsoleWindow &console) -> PageWidget * {
            StackNavigator *nav = pushOn(console, QStringLiteral("用户管理"), 7, QStringLiteral("/add"), {});
            return nav ? qobject_cast<PageWidget *>(nav->currentPage()) : nullptr;
        };
        e.edit = [](PageWidget *p) {
            auto *page = static_cast<UserAddPage *>(p);
            // Both password fields and the account are filled; showsEdit and savedEdit look only
            // at the account.
            typeInto(page->passwdField(), QStringLiteral("secret1"));
            typeInto(page->passwd2Field(), QStringLiteral("secret1"));
            typeInto(page->acctField(), QStringLiteral("a.b@qel.demo"));
        };
        e.showsEdit = [](PageWidget *p) {
            return static_cast<UserAddPage *>(p)->acctField()->text() == QStringLiteral("a.b@qel.demo");
        };
        e.savedEdit = [](FakeBackend &b) { return b.lastRequest<quser::RegistReq>(kRegist).acct() == "a.b@qel.demo"; };
        e.saveStaying = [](PageWidget *p, FakeBackend &b) {
            // A reply with code 6 and a message, used as the refusal of kRegist so the new-user
            // page stays.
            quser::LoginResp taken;
            taken.set_code(6);
            taken.set_msg("帐号已注册");
            b.reply(kRegist, taken, 100);
            QTest::mouseClick(static_cast<UserAddPage *>(p)->saveButton(), Qt::LeftButton);
        };
        break;
    case Kind::acl:
        e.section = QStringLiteral("权限管理");
        e.navigator = 6;
        e.savePath = kSetAcl;
        e.roads = {Road::back, Road::rail, Road::signOut};
        e.open = [](ConsoleWindow &console) -> PageWidget * {
            // The actor whose rights are edited, passed under the "actor" argument.
            qshop::ActorItem actor;
            actor.set_id(5);
            actor.set_uid(9);
            actor.set_nick("王医生");
            const QVariantMap args{{QStringLiteral("actor"), QVariant::fromValue(actor)}};
            StackNavigator *nav = pushOn(console, QStringLiteral("权限管理"), 6, QStringLiteral("/acl"), args);
            auto *page = nav ? qobject_cast<ActorAclPage *>(nav->currentPage()) : nullptr;
            // Waits until the page has built its checks, since edit clicks the first one.
            if (!page || !QTest::qWaitFor([&] { return !page->checks().isEmpty(); }, 5000))
                return nullptr;
            return page;
        };
        // A click on the first check flips it.
        e.edit = [](PageWidget *p) { QTest::mouseClick(static_cast<ActorAclPage *>(p)->checks().first(), Qt::LeftButton); };
        e.showsEdit = [](PageWidget *p) { return static_cast<ActorAclPage *>(p)->checks().first()->value(); };
        // rfind with position 0 tests a prefix: the sent value must start with "1:0:".
        e.savedEdit = [](FakeBackend &b) { return b.lastRequest<qshop::SetStrReq>(kSetAcl).value().rfind("1:0:", 0) == 0; };
        e.saveStaying = [](PageWidget *p, FakeBackend &b) {
            b.reply(kSetAcl, withCode<qshop::BaseResp>(1, "没有权限"), 100);
            QTest::mouseClick(static_cast<ActorAclPage *>(p)->saveButton(), Qt::LeftButton);
        };
        break;
    case Kind::cata:
        e.section = QStringLiteral("发布管理");
        // Reached through second-rail entry 1 of its section rather than a navigator.
        e.railEntry = 1;
        e.savePath = kSetCata;
        e.reloadPath = kGetCata;
        e.roads = {Road::inner, Road::f5, Road::rail, Road::signOut};
        e.open = [](ConsoleWindow &console) -> PageWidget * {
            RailNavPage *rail = railOf(console, QStringLiteral("发布管理"));
            if (!rail)
                return nullptr;
            QTest::mouseClick(rail->rail()->entryButton(1), Qt::LeftButton);
            auto *page = qobject_cast<CataPage *>(rail->currentPage());
            // Row "1" gets a label rect only after the GetCata answer from Categories is shown;
            // its label is then clicked to open category 1 in the editor.
            if (!page || !QTest::qWaitFor([&] { return !page->tree()->labelRect("1").isEmpty(); }, 5000))
                return nullptr;
            QTest::mouseClick(page->tree()->viewport(), Qt::LeftButton, {}, page->tree()->labelRect("1").center());
            if (!QTest::qWaitFor([&] { return page->cataController()->cataId == 1; }, 5000))
                return nullptr;
            return page;
        };
        e.edit = [](PageWidget *p) { typeInto(static_cast<CataPage *>(p)->editor()->nameInput(), QStringLiteral("医疗健康服务")); };
        e.showsEdit = [](PageWidget *p) {
            auto *page = static_cast<CataPage *>(p);
            return page->cataController()->cataId == 1 &&
                   page->editor()->nameInput()->text() == QStringLiteral("医疗健康服务");
        };
        e.savedEdit = [](FakeBackend &b) {
            const auto sent = b.lastRequest<qcata::CataInfo>(kSetCata);
            return sent.id() == 1 && sent.alias() == "医疗健康服务";
        };
        // No reply is scripted: the SetCata goes to the Categories handler and succeeds, and the
        // editor stays open on its rail page.
        e.saveStaying = [](PageWidget *p, FakeBackend &) {
            QTest::mouseClick(static_cast<CataPage *>(p)->editor()->saveButton(), Qt::LeftButton);
        };
        e.inner = [](PageWidget *p) {
            TreeView *tree = static_cast<CataPage *>(p)->tree();
            // Tapping category "6" is the inner road; innerTaken sees cataId turn 6.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->labelRect("6").center());
        };
        e.innerTaken = [](PageWidget *p) { return static_cast<CataPage *>(p)->cataController()->cataId == 6; };
        break;
    case Kind::aiBody:
        e.section = QStringLiteral("健康助手");
        // The rail's current page after the section opens is taken as is, with no rail click.
        e.railEntry = 0;
        e.savePath = kSetCard;
        e.reloadPath = kGetCards;
        e.roads = {Road::inner, Road::f5, Road::rail, Road::signOut};
        e.open = [](ConsoleWindow &console) -> PageWidget * {
            RailNavPage *rail = railOf(console, QStringLiteral("健康助手"));
            auto *page = rail ? qobject_cast<AiBodyPage *>(rail->currentPage()) : nullptr;
            // Waits for card 101 and for the loading overlay to let input through, so the
            // following tap is not swallowed.
            if (!page || !QTest::qWaitFor([&] { return page->bodyController()->cardMap.contains(101); }, 5000) ||
                !QTest::qWaitFor([] { return !Loading::inputBlocked(); }, 5000))
                return nullptr;
            // Selects code 101 through the controller directly instead of a click on the map.
            page->bodyController()->onTapCode(101);
            // The editor only holds an entry once awe() returns one.
            if (!QTest::qWaitFor([&] { return page->bodyController()->awe(); }, 5000))
                return nullptr;
            return page;
        };
        e.edit = [](PageWidget *p) {
            typeInto(static_cast<AiBodyPage *>(p)->awePane()->editor()->titleInput(), QStringLiteral("最高体温"));
        };
        e.showsEdit = [](PageWidget *p) {
            auto *page = static_cast<AiBodyPage *>(p);
            return page->bodyController()->code == 101 &&
                   page->awePane()->editor()->titleInput()->text() == QStringLiteral("最高体温");
        };
        e.savedEdit = [](FakeBackend &b) {
            const auto sent = b.lastRequest<quser::CardInfo>(kSetCard);
            return sent.id() == 11 && QString::fromStdString(sent.body()).contains("最高体温");
        };
        e.saveStaying = [](PageWidget *p, FakeBackend &) {
            // The save button is found by object name.
            QTest::mouseClick(p->findChild<QWidget *>(QStringLiteral("ai_body_save")), Qt::LeftButton);
        };
        e.inner = [](PageWidget *p) {
            // Clicking the "右臂" mark's label is the inner road; innerTaken expects code 102
            // afterwards.
            QTest::mouseClick(static_cast<AiBodyPage *>(p)->map()->mark(QStringLiteral("右臂"))->label(), Qt::LeftButton);
        };
        e.innerTaken = [](PageWidget *p) { return static_cast<AiBodyPage *>(p)->bodyController()->code == 102; };
        break;
    case Kind::aiCheck:
        e.section = QStringLiteral("健康助手");
        e.railEntry = 1;
        e.savePath = kSetCard;
        e.reloadPath = kGetCards;
        e.roads = {Road::inner, Road::f5, Road::rail, Road::signOut};
        e.open = [](ConsoleWindow &console) -> PageWidget * {
            RailNavPage *rail = railOf(console, QStringLiteral("健康助手"));
            if (!rail)
                return nullptr;
            QTest::mouseClick(rail->rail()->entryButton(1), Qt::LeftButton);
            auto *page = qobject_cast<AiCheckPage *>(rail->currentPage());
            if (!page || !QTest::qWaitFor([&] { return page->checkController()->tpls.size() == 2; }, 5000) ||
                !QTest::qWaitFor([] { return !Loading::inputBlocked(); }, 5000))
                return nullptr;
            return page;
        };
        e.edit = [](PageWidget *p) {
            typeInto(static_cast<AiCheckPage *>(p)->awePane()->editor()->titleInput(), QStringLiteral("白细胞"));
        };
        e.showsEdit = [](PageWidget *p) {
            auto *page = static_cast<AiCheckPage *>(p);
            return page->checkController()->tplIndex == 0 &&
                   page->awePane()->editor()->titleInput()->text() == QStringLiteral("白细胞");
        };
        e.savedEdit = [](FakeBackend &b) {
            const auto sent = b.lastRequest<quser::CardInfo>(kSetCard);
            // The trailing quote makes this match only the full new title: the old title "白细胞计数"
            // also contains "白细胞" but not followed by a quote.
            return sent.id() == 21 && QString::fromStdString(sent.body()).contains("白细胞\"");
        };
        e.saveStaying = [](PageWidget *p, FakeBackend &) {
            QTest::mouseClick(p->findChild<QWidget *>(QStringLiteral("ai_check_save")), Qt::LeftButton);
        };
        e.inner = [](PageWidget *p) {
            AweBarListView *list = static_cast<AiCheckPage *>(p)->templateList();
            // Clicks the centre of the second template's row; innerTaken expects tplIndex 1.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
        };
        e.innerTaken = [](PageWidget *p) { return static_cast<AiCheckPage *>(p)->checkController()->tplIndex == 1; };
        break;
    }
    return e;
}

// Failure text for focus checks: class and object name of the focused widget plus the nearest
// ancestor with an object name.
QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("no focus");
    QString name = QString::fromLatin1(focus->metaObject()->className()) + QLatin1Char('/') + focus->objectName();
    for (QWidget *w = focus->parentWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            return name + QStringLiteral(" in ") + w->objectName();
    return name;
}

const char *kindName(Kind k)
{
    switch (k) {
    case Kind::shop:
        return "merchant editor";
    case Kind::userAdd:
        return "new user";
    case Kind::acl:
        return "permission editor";
    case Kind::cata:
        return "category editor";
    case Kind::aiBody:
        return "symptom library";
    case Kind::aiCheck:
        return "checkup templates";
    }
    // Reached only for a value outside the enum; it keeps every path returning.
    return "";
}

const char *roadName(Road r)
{
    switch (r) {
    case Road::back:
        return "Esc";
    case Road::inner:
        return "another choice inside";
    case Road::f5:
        return "F5";
    case Road::rail:
        return "the rail";
    case Road::signOut:
        return "sign-out";
    }
    return "";
}

const char *answerName(Answer a)
{
    switch (a) {
    case Answer::save:
        return "保存";
    case Answer::discard:
        return "放弃";
    case Answer::cancel:
        return "取消";
    case Answer::unchanged:
        return "no changes";
    }
    return "";
}

} // namespace

// Registers the enums as metatypes so they can be QTest data columns.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Road)
Q_DECLARE_METATYPE(Answer)

class TestUnsavedEditors : public QObject {
    Q_OBJECT
private:
    FakeBackend m_backend;
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<Categories> m_categories;

    // Clears the scripts, then answers GetShop with shop 7, installs a fresh Categories and the
    // cards handler.
    void script()
    {
        m_backend.clearScripts();
        m_backend.reply(kGetShop, [] {
            qshop::GetShopResp r;
            *r.mutable_data() = shopOf(7, "仁心康复", kShopInfo);
            return r;
        }());
        m_categories = std::make_unique<Categories>();
        m_categories->serve(m_backend);
        m_backend.handle(kGetCards, cards);
    }

private slots:
    // The environment is built on the shared backend, the user is signed in with kAllRights, and
    // then the backend is scripted.
    void init()
    {
        m_env = std::make_unique<TestEnv>(&m_backend);
        workAs(*m_env, m_backend, 42, 0, kAllRights);
        script();
    }
    // Scripts are cleared before m_categories is destroyed, so no handler is left holding a
    // dangling this.
    void cleanup()
    {
        m_env.reset();
        m_backend.clearScripts();
        m_categories.reset();
    }

    // Six kinds, their roads × three answers, plus one no-changes row each: 13 + 10 + 10 + 13 + 13
    // + 13 = 72 rows.
    void leaving_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Road>("road");
        QTest::addColumn<Answer>("answer");
        for (Kind kind : {Kind::shop, Kind::userAdd, Kind::acl, Kind::cata, Kind::aiBody, Kind::aiCheck}) {
            const Editor e = editorOf(kind);
            for (Road road : e.roads)
                for (Answer answer : {Answer::save, Answer::discard, Answer::cancel})
                    QTest::addRow("%s, %s, %s", kindName(kind), roadName(road), answerName(answer))
                        << kind << road << answer;
            // Without changes every road is free at once; one of them stands for all.
            QTest::addRow("%s, %s, %s", kindName(kind), roadName(e.roads.first()), answerName(Answer::unchanged))
                << kind << e.roads.first() << Answer::unchanged;
        }
    }
    void leaving()
    {
        QFETCH(Kind, kind);
        QFETCH(Road, road);
        QFETCH(Answer, answer);
        const Editor e = editorOf(kind);
        // A save or discard answer is queued; for cancel and no-changes rows nothing is queued.
        RecordingQuestions questions;
        if (answer == Answer::save)
            questions.unsavedAnswers.push_back(Questions::Unsaved::save);
        else if (answer == Answer::discard)
            questions.unsavedAnswers.push_back(Questions::Unsaved::discard);

        ConsoleWindow console;
        MainPage *main = console.openMain();
        QVERIFY(main);
        // A QPointer, so left() and the final check see a page that was deleted on the way out as
        // null.
        QPointer<PageWidget> page = e.open(console);
        QVERIFY(page);
        QTRY_VERIFY(!Loading::inputBlocked());
        if (answer != Answer::unchanged) {
            e.edit(page);
            // The edit must register as unsaved; the no-changes row checks the opposite, since
            // nothing may then be asked.
            QVERIFY(page->controller()->hasUnsavedChanges());
        } else {
            QVERIFY(!page->controller()->hasUnsavedChanges());
        }
        // Reload requests counted before leaving, so the F5 road is taken once the count grows; 0
        // when there is no reload path.
        const size_t reloads = e.reloadPath.empty() ? 0 : m_backend.requests(e.reloadPath).size();
        // The window is activated so key clicks reach it.
        console.screens()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(console.screens()));

        // The road out, and how to tell that it was taken.
        std::function<bool()> left;
        StackNavigator *nav = e.navigator ? console.navigator(e.navigator) : nullptr;
        NaviRail *sideRail = main->naviRail();
        const int section = sideRail->currentIndex();
        auto *secondRail = e.railEntry >= 0 ? qobject_cast<RailNavPage *>(sideRail->currentSection()) : nullptr;
        // Keys go to the focused widget inside the page, or to the page itself when focus is
        // elsewhere.
        QWidget *focus = QApplication::focusWidget();
        if (!focus || !page->isAncestorOf(focus)) {
            page->setFocus();
            focus = page;
        }
        switch (road) {
        case Road::back:
            QTest::keyClick(focus, Qt::Key_Escape);
            left = [&] { return !page || nav->currentPage() != page; };
            break;
        case Road::inner:
            e.inner(page);
            left = [&] { return e.innerTaken(page); };
            break;
        case Road::f5:
            QTest::keyClick(focus, Qt::Key_F5);
            left = [&] { return m_backend.requests(e.reloadPath).size() > reloads; };
            break;
        case Road::rail:
            if (secondRail) {
                // Clicks the second rail's other entry: 1 when the editor is on entry 0, else 0.
                QTest::mouseClick(secondRail->rail()->entryButton(e.railEntry == 0 ? 1 : 0), Qt::LeftButton);
                left = [&] { return secondRail->currentPage() != page; };
            } else {
                // Editors without a second rail leave through side rail entry 0; taken once the
                // side rail's index differs from the one saved before.
                QTest::mouseClick(sideRail->rail()->entryButton(0), Qt::LeftButton);
                left = [&] { return sideRail->currentIndex() != section; };
            }
            break;
        case Road::signOut: {
            auto *logout = main->findChild<ButtonFlatWidget *>(QStringLiteral("logoutButton"));
            QVERIFY(logout);
            QTest::mouseClick(logout, Qt::LeftButton);
            // Sign-out counts as taken once the screens show "/login".
            left = [&] { return console.screens()->currentRoute() == QStringLiteral("/login"); };
            break;
        }
        }

        if (answer == Answer::cancel) {
            // Nothing changes on cancel, so a fixed wait stands in for waiting on it; then one
            // question, no road taken, the edit still shown and unsaved, and no save request.
            QTest::qWait(150);
            QCOMPARE(questions.unsavedAsked, 1);
            QVERIFY(!left());
            QVERIFY(page);
            QVERIFY(e.showsEdit(page));
            QVERIFY(page->controller()->hasUnsavedChanges());
            QVERIFY(m_backend.requests(e.savePath).empty());
            return;
        }
        // QTRY_VERIFY retries until the road shows as taken or it times out.
        QTRY_VERIFY(left());
        // No question may be asked without changes; otherwise exactly one.
        QCOMPARE(questions.unsavedAsked, answer == Answer::unchanged ? 0 : 1);
        if (answer == Answer::save) {
            // The save may arrive after the road is taken, so it is waited for, then its content
            // checked.
            QTRY_VERIFY(!m_backend.requests(e.savePath).empty());
            QVERIFY(e.savedEdit(m_backend));
        } else {
            // A short wait so that a stray save sent after the road would still be caught.
            QTest::qWait(50);
            QVERIFY(m_backend.requests(e.savePath).empty());
        }
        // An editor still there holds nothing unsaved any more.
        if (answer != Answer::unchanged)
            QTRY_VERIFY(!page || !page->controller()->hasUnsavedChanges());
        // Every row ends with input unblocked, so no overlay carries into the next test.
        QTRY_VERIFY(!Loading::inputBlocked());
    }

    // An editor takes the focus on its first control when it opens; after its save's busy overlay
    // (a save started from the title bar too) and after its own dialog the focus is back in it, never
    // on a title-bar button.
    void focus_data()
    {
        QTest::addColumn<Kind>("kind");
        // Empty means the target must be a QLineEdit, with the symptom library exempt.
        QTest::addColumn<QString>("first"); // the object name of the control that takes the focus
        QTest::newRow("merchant editor") << Kind::shop << "";
        QTest::newRow("new user") << Kind::userAdd << "";
        QTest::newRow("permission editor") << Kind::acl << "acl_admin";
        QTest::newRow("category editor") << Kind::cata << "cataTree";
        QTest::newRow("symptom library") << Kind::aiBody << "";
        QTest::newRow("checkup templates") << Kind::aiCheck << "ai_template_list";
    }
    void focus()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, first);
        const Editor e = editorOf(kind);
        ConsoleWindow console;
        // The current loading view is kept and restored at the end; meanwhile a LoadingOverlay on
        // the screens window shows the busy state.
        LoadingView *recording = Loading::view();
        auto overlay = std::make_unique<LoadingOverlay>(console.screens());
        MainPage *main = console.openMain();
        QVERIFY(main);
        console.screens()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(console.screens()));
        // The rail's entry is clicked, as a user opens a section.
        QTest::mouseClick(main->naviRail()->rail()->entryButton(0), Qt::LeftButton);
        QPointer<PageWidget> page = e.open(console);
        QVERIFY(page);
        QTRY_VERIFY(!Loading::inputBlocked());
        QWidget *target = page->focusTarget();
        // The page must hand focus to a control inside it, not keep it itself.
        QVERIFY(target && target != page);
        if (!first.isEmpty())
            QCOMPARE(target->objectName(), first);
        else
            QVERIFY2(qobject_cast<QLineEdit *>(target) || kind == Kind::aiBody, qPrintable(target->objectName()));
        // The focus must actually arrive there, which can take events, hence QTRY.
        QTRY_COMPARE(QApplication::focusWidget(), target);

        e.edit(page);
        e.saveStaying(page, m_backend);
        const auto inPage = [&] {
            QWidget *focus = QApplication::focusWidget();
            return page && focus && page->isAncestorOf(focus) && !FocusRule::isMisplaced(focus);
        };
        // Waits to see input blocked by the save's overlay, except for the permission editor,
        // where this is not required.
        QTRY_VERIFY(Loading::inputBlocked() || kind == Kind::acl);
        QTRY_VERIFY(!Loading::inputBlocked());
        // After the overlay, focus must be back inside the page and not on a widget FocusRule
        // calls misplaced.
        QTRY_VERIFY2(inPage(), qPrintable(focusName()));

        // Only the merchant editor opens its delete dialog here; after cancelling it, focus must
        // return into the page.
        if (auto *shop = qobject_cast<ShopInfoPage *>(page.data())) {
            QTest::mouseClick(shop->deleteButton(), Qt::LeftButton);
            QTRY_VERIFY(shop->deleteDialog() && shop->deleteDialog()->isVisible());
            QTest::mouseClick(shop->deleteDialog()->cancelButton(), Qt::LeftButton);
            QTRY_VERIFY(!shop->deleteDialog() || !shop->deleteDialog()->isVisible());
            // The window is active again once the dialog is gone, as the window manager has it.
            console.screens()->activateWindow();
            QTRY_VERIFY2(inPage(), qPrintable(focusName()));
        }
        // The overlay is destroyed before the previous loading view is restored.
        overlay.reset();
        Loading::setView(recording);
    }
};

QEL_TEST_MAIN(TestUnsavedEditors)
#include "tst_unsaved_editors.moc"
