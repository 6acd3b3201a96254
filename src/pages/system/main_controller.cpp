/*
 * Holds the tables and texts for the main window, plus its lifecycle handlers. allSections lists
 * the side-rail entries, sectionsFor filters them by shop id, and title builds the bar heading.
 * The two coroutines first ask the unsaved-changes guard, and only then sign out and leave.
 */
#include "pages/system/main_controller.h"

#include "controllers/unsaved_guard.h"
#include "i18n/fixed_texts.h"
#include "services/navigation.h"
#include "services/session.h"
#include "services/window_events.h"

QList<NaviSection> MainController::allSections()
{
    // Each entry's fields, in order: id, label, icon, platformOnly and the right asked for.
    return {
        {NaviSection::dash, fixedText("经营指标"), QStringLiteral("speed"), true, std::nullopt},
        {NaviSection::requ, fixedText("申请管理"), QStringLiteral("card_giftcard"), false, QelMods::requView},
        {NaviSection::prod, fixedText("项目管理"), QStringLiteral("widgets"), false, QelMods::goods},
        {NaviSection::hall, fixedText("发布管理"), QStringLiteral("rocket_launch"), true, std::nullopt},
        {NaviSection::ai, fixedText("健康助手"), QStringLiteral("health_and_safety"), true, std::nullopt},
        {NaviSection::shop, fixedText("商家管理"), QStringLiteral("storefront"), false, QelMods::shop},
        {NaviSection::actor, fixedText("权限管理"), QStringLiteral("manage_accounts"), false, QelMods::actor},
        {NaviSection::user, fixedText("用户管理"), QStringLiteral("face"), true, QelMods::user},
    };
}

QList<NaviSection> MainController::sectionsFor(qint64 sid)
{
    QList<NaviSection> shown;
    for (const auto &s : allSections())
        if (sid == 0 || !s.platformOnly)
            shown << s;
    return shown;
}

QString MainController::title(const QString &shop, qint64 sid)
{
    // Example: shop "A" with sid 3 gives 管理后台【A】商户, and with sid 0 gives 管理后台【A】平台.
    return fixedText("管理后台【") + shop + fixedText("】") + (sid != 0 ? fixedText("商户") : fixedText("平台"));
}

void MainController::onReady()
{
    // The redirect does not return early: update and listenWindowClose still run afterward.
    if (!Session::to().isLogin())
        Navigation::to().offAllNamed(QStringLiteral("/login"));
    update({QStringLiteral("main")});
    listenWindowClose();
}

QCoro::Task<> MainController::onLogout()
{
    const bool free = co_await UnsavedGuard::mayLeaveAll();
    // When a page refuses to be left, the user is not signed out.
    if (!free)
        co_return;
    co_await Session::to().logout();
    Navigation::to().offAllNamed(QStringLiteral("/login"));
}

QCoro::Task<> MainController::onPower()
{
    const bool free = co_await UnsavedGuard::mayLeaveAll();
    if (!free)
        co_return;
    // The token is gone from the store before the program ends.
    co_await Session::to().logout();
    WindowEvents::instance().destroy();
}
