/*
 * Builds the title bar as one horizontal row: logo, title, a stretch, bell, user-menu button and
 * logout button, with an SVG banner painted behind the whole widget. The constructor connects the
 * Session's shop, sid and profile signals to refresh. It also calls refresh once itself, so the
 * title, nick and avatar are filled before any signal arrives. Logout is handed to the controller
 * passed in, and the user-menu button opens the appearance menu anchored below itself.
 */
#include "pages/system/main_app_bar.h"

#include "controls/avatar_widget.h"
#include "controls/button_flat_widget.h"
#include "controls/icon_widget.h"
#include "controls/surface_button.h"
#include "controls/text_widget.h"
#include "i18n/fixed_texts.h"
#include "i18n/translation.h"
#include "models/logo_info.h"
#include "pages/system/main_controller.h"
#include "services/session.h"
#include "ui/appearance_menu.h"
#include "ui/focus_rule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

namespace {
const QColor kBlue(0xFF2196F3u);
const QString kBanner = QStringLiteral(":/assets/images/banner.svg");
const QString kLogo = QStringLiteral(":/assets/images/logo.svg");
} // namespace

MainAppBar::MainAppBar(MainController *controller, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mainAppBar"));
    FocusRule::markTitleBar(this);
    setFixedHeight(75);
    auto *row = new QHBoxLayout(this);
    // Only the right side gets a margin, so the logo label sits flush against the left edge.
    row->setContentsMargins(0, 0, 16, 0);
    row->setSpacing(10);

    auto *logo = new QLabel;
    // A height of 75 matches the bar's fixed height, so the centred 48-pixel logo sits in the
    // middle vertically.
    logo->setFixedSize(70, 75);
    logo->setAlignment(Qt::AlignCenter);
    // The device pixel ratio is passed so the pixmap is made for this screen's density.
    logo->setPixmap(IconWidget::render(IconWidgetType::svg, kLogo, 48, QColor(), devicePixelRatioF()));
    row->addWidget(logo);

    m_title = new TextWidget(QString(), 24, 700, kBlue);
    m_title->setObjectName(QStringLiteral("mainTitle"));
    m_title->setMaxLines(1);
    row->addWidget(m_title);
    // The stretch pushes the bell, user menu and logout button to the right end of the bar.
    row->addStretch(1);

    row->addWidget(IconWidget::icon(QStringLiteral("notifications"), 24, kBlue));
    // The user's avatar and nick open the user menu: language and theme.
    m_userMenu = new SurfaceButton;
    m_userMenu->setObjectName(QStringLiteral("userMenu"));
    m_userMenu->setFocusPolicy(Qt::TabFocus);
    m_userMenu->setRadius(6);
    m_userMenu->setPadding(6, 4);
    m_userMenu->row()->setSpacing(10);
    m_userMenu->setAccessibleName(trText(QStringLiteral("my_setting")));
    // Starts with uid 0; refresh swaps in the session's uid once it differs.
    m_avatar = new AvatarWidget(LogoInfo(QelOss::user, 0), 30);
    m_avatar->setObjectName(QStringLiteral("mainAvatar"));
    m_avatar->setRadius(15);
    m_userMenu->addContent(m_avatar);
    m_nick = new TextWidget(QString(), 15, 500, ColorRole::onSurface);
    m_nick->setObjectName(QStringLiteral("mainNick"));
    m_nick->setMaxLines(1);
    m_nick->setOverflow(TextOverflow::ellipsis);
    // Capped at 160 so a long nick ends in an ellipsis instead of widening the bar.
    m_nick->setMaximumWidth(160);
    m_userMenu->addContent(m_nick);
    m_userMenu->addContent(IconWidget::icon(QStringLiteral("arrow_drop_down"), 20));
    // The lambda captures this; m_userMenu is added to this bar's layout, so the bar owns it.
    m_userMenu->setOnTap([this] { AppearanceMenu::openBelow(m_userMenu); });
    row->addWidget(m_userMenu);

    ButtonFlatOptions logoutStyle;
    logoutStyle.color = kBlue;
    // A little wider than 70 so that the label is not cut at this font.
    logoutStyle.width = 84;
    logoutStyle.height = 32;
    logoutStyle.iconSize = 18;
    auto *logout = new ButtonFlatWidget(
        fixedText("登出"), QStringLiteral("logout"), [controller] { controller->onLogout(); }, logoutStyle);
    logout->setObjectName(QStringLiteral("logoutButton"));
    // Reached with Tab only: a click leaves the focus where it was.
    logout->setFocusPolicy(Qt::TabFocus);
    row->addWidget(logout);

    Session &session = Session::to();
    // Each of the three signals reruns the whole refresh.
    connect(&session, &Session::shopChanged, this, &MainAppBar::refresh);
    connect(&session, &Session::sidChanged, this, &MainAppBar::refresh);
    connect(&session, &Session::profileChanged, this, &MainAppBar::refresh);
    refresh();
}

void MainAppBar::refresh()
{
    const Session &session = Session::to();
    m_title->setText(MainController::title(session.shop(), session.sid()));
    m_nick->setText(QString::fromStdString(session.profile().nick()));
    // A new logo is set only when the uid changed, so a shop or nick change does not reload the
    // avatar. For example, uid 42 before and after makes no call.
    if (m_avatar->logo().id != session.uid())
        m_avatar->setLogo(LogoInfo(QelOss::user, session.uid()));
}

void MainAppBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The renderer is made and loads the resource anew on every paint; an invalid file leaves the
    // area behind the children unpainted.
    QSvgRenderer banner(kBanner);
    if (banner.isValid()) {
        // Ignoring the aspect ratio stretches the banner to the bar's full rect at any window
        // width.
        banner.setAspectRatioMode(Qt::IgnoreAspectRatio);
        banner.render(&p, rect());
    }
}
