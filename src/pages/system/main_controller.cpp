#include "pages/system/main_controller.h"

#include "services/navigation.h"
#include "services/session.h"
#include "services/window_events.h"

QList<NaviSection> MainController::allSections()
{
    return {
        {NaviSection::dash, QStringLiteral("经营指标"), QStringLiteral("speed"), true, std::nullopt},
        {NaviSection::requ, QStringLiteral("申请管理"), QStringLiteral("card_giftcard"), false, QelMods::requView},
        {NaviSection::prod, QStringLiteral("项目管理"), QStringLiteral("widgets"), false, QelMods::goods},
        {NaviSection::hall, QStringLiteral("发布管理"), QStringLiteral("rocket_launch"), true, std::nullopt},
        {NaviSection::ai, QStringLiteral("健康助手"), QStringLiteral("health_and_safety"), true, std::nullopt},
        {NaviSection::shop, QStringLiteral("商家管理"), QStringLiteral("storefront"), false, QelMods::shop},
        {NaviSection::actor, QStringLiteral("权限管理"), QStringLiteral("manage_accounts"), false, QelMods::actor},
        {NaviSection::user, QStringLiteral("用户管理"), QStringLiteral("face"), true, QelMods::user},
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
    return QStringLiteral("管理后台【") + shop + QStringLiteral("】") +
           (sid != 0 ? QStringLiteral("商户") : QStringLiteral("平台"));
}

void MainController::onReady()
{
    if (!Session::to().isLogin())
        Navigation::to().offAllNamed(QStringLiteral("/login"));
    update({QStringLiteral("main")});
    listenWindowClose();
}

QCoro::Task<> MainController::onLogout()
{
    co_await Session::to().logout();
    Navigation::to().offAllNamed(QStringLiteral("/login"));
}

QCoro::Task<> MainController::onPower()
{
    // The token is gone from the store before the program ends.
    co_await Session::to().logout();
    WindowEvents::instance().destroy();
}
