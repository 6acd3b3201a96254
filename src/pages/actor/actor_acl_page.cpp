/*
 * Shows the permission editor for the member passed in the route arguments. The constructor builds
 * the header, the warning, an empty check-box area and the save button once. redraw then rebuilds
 * the check boxes only when the controller's listed rows change, and otherwise just copies each
 * option's state into its box. Each box's callback calls onCheck with the option's index in
 * aclList, not with the box's position.
 */
#include "pages/actor/actor_acl_page.h"

#include "controls/avatar_widget.h"
#include "controls/button_widget.h"
#include "controls/check_widget.h"
#include "controls/list_tile_widget.h"
#include "controls/text_widget.h"
#include "i18n/fixed_texts.h"
#include "pages/actor/actor_acl_controller.h"
#include "ui/app_bar_widget.h"
#include "utils/text_quote.h"

#include <QScrollArea>
#include <QVBoxLayout>

ActorAclPage::ActorAclPage(const QVariantMap &args, QWidget *parent) : PageWidget(parent)
{
    setObjectName(QStringLiteral("actorAclPage"));
    auto *c = new ActorAclController(args);
    setController(c);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBarWidget(fixedText("权限设置")));

    auto *body = new QWidget;
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(20, 8, 20, 20);
    rows->setSpacing(8);

    auto *avatar = new AvatarWidget(LogoInfo(QelOss::user, c->actor.uid()), 60);
    avatar->setRadius(4);
    auto *header =
        new ListTileWidget(avatar, QString::fromStdString(c->actor.nick()), QString::fromStdString(c->actor.acct()));
    header->setObjectName(QStringLiteral("actorHeader"));
    rows->addWidget(header);

    const QString acl = QString::fromStdString(c->actor.acl());
    // The warning stays empty for a well-formed string. Otherwise it quotes the original string,
    // because saving rewrites it from the boxes.
    m_warning = new TextWidget(ActorAclController::isWellFormed(acl)
                                   ? QString()
                                   : fixedText("原权限串不是16段0或1，保存时按下列勾选重写：") +
                                         TextQuote::quote(acl),
                               14, 400, ColorRole::error);
    m_warning->setObjectName(QStringLiteral("aclWarning"));
    rows->addWidget(m_warning);

    m_checkArea = new QWidget;
    m_checkArea->setObjectName(QStringLiteral("aclChecks"));
    auto *checks = new QVBoxLayout(m_checkArea);
    checks->setContentsMargins(10, 0, 0, 0);
    checks->setSpacing(2);
    rows->addWidget(m_checkArea);

    // The returned task is not kept. Repeated clicks are turned away by store() while a save is
    // pending.
    m_save = ButtonWidget::primary(trText(QStringLiteral("botton_save")), 100, 30, [c] { c->onSave(); });
    m_save->setObjectName(QStringLiteral("saveButton"));
    rows->addSpacing(8);
    rows->addWidget(m_save, 0, Qt::AlignLeft);
    rows->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
}

ActorAclController *ActorAclPage::aclController() const
{
    return static_cast<ActorAclController *>(controller());
}

void ActorAclPage::redraw(const QStringList &ids)
{
    // An empty id list means redraw everything.
    if (!ids.isEmpty() && !ids.contains(QStringLiteral("acl")))
        return;
    ActorAclController *c = aclController();
    const QList<int> rows = c->listedRows();
    // The boxes are rebuilt only when the listed rows change. On the first redraw with options,
    // m_rows is still empty, so the boxes are built. If aclList is empty, no boxes are built at
    // all.
    if (rows != m_rows) {
        qDeleteAll(m_checks);
        m_checks.clear();
        m_rows = rows;
        QWidget *previous = nullptr;
        for (int index : rows) {
            auto *check =
                new CheckWidget(c->aclList[index].label, c->aclList[index].checked, [c, index] { c->onCheck(index); });
            check->setObjectName(QStringLiteral("acl_%1").arg(QelModsInfo::name(c->aclList[index].module)));
            m_checkArea->layout()->addWidget(check);
            // The tab order runs through the boxes in list order and then to the save button.
            if (previous)
                setTabOrder(previous, check);
            previous = check;
            m_checks << check;
        }
        if (previous)
            setTabOrder(previous, m_save);
        if (!m_checks.isEmpty())
            m_checks.first()->setFocus();
    }
    // m_checks and m_rows always have the same length here, since both are rebuilt together.
    for (int i = 0; i < m_rows.size(); ++i)
        m_checks[i]->setValue(c->aclList[m_rows[i]].checked);
}

QWidget *ActorAclPage::focusTarget()
{
    // Before any box exists, focus falls back to the base page's target.
    return m_checks.isEmpty() ? PageWidget::focusTarget() : m_checks.first();
}
