/*
 * Builds the staff list page: an app bar with refresh and add actions above an ActorListView, all
 * driven by an ActorIndexController it creates and hands to the page. The list's signals carry row
 * numbers. The page turns each one into the staff record id drawn in that row, checks that the
 * controller still holds that member, and only then calls the controller's tap or delete handler.
 * redraw rebuilds every row from the controller's actors, quoting nickname and account and
 * splitting the rights string into chips.
 */
#include "pages/actor/actor_index_page.h"

#include "controls/button_flat_widget.h"
#include "controls/view_pictures.h"
#include "i18n/fixed_texts.h"
#include "pages/actor/actor_acl_controller.h"
#include "pages/actor/actor_index_controller.h"
#include "pages/actor/actor_list_view.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"
#include "utils/text_quote.h"

#include <QVBoxLayout>

ActorIndexPage::ActorIndexPage(QWidget *parent) : PageWidget(parent)
{
    setObjectName(QStringLiteral("actorIndexPage"));
    auto *c = new ActorIndexController;
    setController(c);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new AppBarWidget(fixedText("权限管理"), AppBarWidget::Look::theme);
    m_bar->setBackground(&AppColors::lightGreen);
    m_refresh = new ButtonFlatWidget(fixedText("刷新"), QStringLiteral("refresh"), [c] { c->initData(); });
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_add = new ButtonFlatWidget(fixedText("添加用户"), QStringLiteral("person_add"), [c] { c->addActor(); });
    m_add->setObjectName(QStringLiteral("addButton"));
    m_bar->addAction(m_refresh);
    m_bar->addAction(m_add);
    m_bar->setTrailingSpace(8);
    column->addWidget(m_bar);

    m_list = new ActorListView;
    // Rows act on the member drawn in them, by his staff record id.
    const auto idOf = [this](int row) {
        // A row number outside the model gives id 0, which then goes through actorById like any
        // other id.
        const ActorRow *shown = m_list->actors()->row(row);
        return shown ? shown->id : 0;
    };
    // The member is found by id, not by row number, so a tap acts on the member the row showed
    // even if the controller's list has changed since the rows were drawn.
    connect(m_list, &ActorListView::tapped, c, [c, idOf](int row) {
        if (const qshop::ActorItem *actor = c->actorById(idOf(row)))
            c->onActorTap(*actor);
    });
    // The delete button removes at once through onDelOpa, while the Delete key below goes through
    // onDelAsked, which asks first.
    connect(m_list, &ActorListView::deleteRequested, c, [c, idOf](int row) {
        if (c->actorById(idOf(row)))
            c->onDelOpa(idOf(row));
    });
    connect(m_list, &ActorListView::deleteKeyPressed, c, [c, idOf](int row) {
        if (c->actorById(idOf(row)))
            c->onDelAsked(idOf(row));
    });
    column->addWidget(m_list, 1);
    setFocusProxy(m_list);
}

ActorIndexController *ActorIndexPage::actorController() const
{
    return static_cast<ActorIndexController *>(controller());
}

void ActorIndexPage::redraw(const QStringList &ids)
{
    // An empty id list means redraw everything; otherwise only a request naming "actor_list"
    // rebuilds the rows, so update({"opa"}) returns here untouched.
    if (!ids.isEmpty() && !ids.contains(QStringLiteral("actor_list")))
        return;
    QList<ActorRow> rows;
    for (const qshop::ActorItem &a : actorController()->actors) {
        const QString acl = QString::fromStdString(a.acl());
        // A member whose rights string ActorAclController rejects is flagged malformed and gets a
        // warning in the list.
        rows << ActorRow{a.id(),
                         a.uid(),
                         TextQuote::quote(QString::fromStdString(a.nick())),
                         TextQuote::quote(QString::fromStdString(a.acct())),
                         ActorIndexController::aclSplit(acl),
                         !ActorAclController::isWellFormed(acl)};
    }
    // Pictures may have changed since the last load.
    m_list->pictures()->clear();
    // setRows resets the model, so the view asks every row for its height again.
    m_list->actors()->setRows(rows);
}
