#pragma once

#include "controllers/controller.h"
#include "services/qel_acl.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// One entry of the side rail and the section it opens.
struct NaviSection {
    enum Id { dash, requ, prod, hall, ai, shop, actor, user };
    Id id;
    QString label;
    QString icon; // Material icon name
    bool platformOnly;
    // The right asked for before the section is built; none for the sections that are always
    // built (the publishing section asks for its right for its rail only, see HallNavPage).
    std::optional<QelMods> right;
};

// The main window: sends a signed-out user to the sign-in screen, signs out, ends the program.
class MainController final : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    // All eight sections for the platform (sid 0), the four always shown for a merchant.
    static QList<NaviSection> sectionsFor(qint64 sid);
    static QList<NaviSection> allSections();
    // "管理后台【" + shop + "】" + "商户" or "平台".
    static QString title(const QString &shop, qint64 sid);

    void onReady() override;
    // "登出": signs out and returns to the sign-in screen.
    QCoro::Task<> onLogout();
    // The power icon: signs out, then ends the program.
    QCoro::Task<> onPower();
};
