/*
 * Builds the add-staff page: the account field with its search button as a suffix, the found
 * user's picture and nickname or a prompt, a status line and the add button, all driven by an
 * ActorInfoController it creates. Typing copies the text into the controller's acct and
 * revalidates; the search button and submitting the field both call onSearch. redraw reads found,
 * addable and checked after each update and sets visibility, texts, colours and whether the add
 * button works.
 */
#include "pages/actor/actor_page.h"

#include "controls/avatar_widget.h"
#include "controls/button_widget.h"
#include "controls/form_field.h"
#include "controls/icon_widget.h"
#include "controls/input_widget.h"
#include "controls/text_widget.h"
#include "i18n/fixed_texts.h"
#include "pages/actor/actor_info_controller.h"
#include "ui/app_bar_widget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ActorPage::ActorPage(QWidget *parent) : PageWidget(parent)
{
    setObjectName(QStringLiteral("actorPage"));
    auto *c = new ActorInfoController;
    setController(c);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBarWidget(fixedText("添加管理用户")));

    auto *body = new QWidget;
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(30, 20, 30, 20);
    rows->setSpacing(16);

    m_search = ButtonWidget::icon(IconWidget::icon(QStringLiteral("search"), 22, ThemeColor::of(ColorRole::primary)),
                                  [c] { c->onSearch(); });
    m_search->setObjectName(QStringLiteral("searchButton"));
    m_search->setToolTip(fixedText("查找"));
    InputOptions o;
    o.type = InputWidgetType::textBorder;
    o.padding = QMargins(12, 8, 4, 8);
    o.textSize = 15;
    o.suffix = m_search;
    auto *input = new InputWidget(trText(QStringLiteral("user_acct")), o);
    m_acct = new FormField(input);
    m_acct->setObjectName(QStringLiteral("acctField"));
    m_acct->setFixedWidth(300);
    m_acct->setRule(ActorInfoController::acctRule());
    // Each edit copies the text into c->acct, so onSearch reads what the field holds at that
    // moment.
    connect(m_acct, &FormField::textChanged, this, [this, c](const QString &text) {
        c->acct = text;
        m_acct->validate();
    });
    connect(m_acct, &FormField::submitted, c, [c] { c->onSearch(); });
    rows->addWidget(m_acct);

    // The picture starts with user id 0 and stays hidden until a search finds someone.
    m_avatar = new AvatarWidget(LogoInfo(QelOss::user, 0), 52);
    m_avatar->setRadius(4);
    m_nick = new TextWidget(QString(), 15, 500);
    m_nick->setObjectName(QStringLiteral("foundNick"));
    m_nick->setMaxLines(1);
    m_nick->setOverflow(TextOverflow::ellipsis);
    m_nick->setFixedWidth(80);
    m_found = new QWidget;
    m_found->setObjectName(QStringLiteral("foundRow"));
    auto *found = new QHBoxLayout(m_found);
    found->setContentsMargins(0, 0, 0, 0);
    found->setSpacing(12);
    found->addWidget(m_avatar);
    found->addWidget(m_nick);
    found->addStretch(1);
    m_found->hide();
    rows->addWidget(m_found);
    m_prompt = new TextWidget(fixedText("请输入已注册账户"), 15, 400, ColorRole::outline);
    m_prompt->setObjectName(QStringLiteral("prompt"));
    rows->addWidget(m_prompt);
    m_status = new TextWidget(QString(), 15, 500);
    m_status->setObjectName(QStringLiteral("status"));
    rows->addWidget(m_status);

    m_add = ButtonWidget::primary(fixedText("添加"), 120, 36, [c] { c->onAdd(); });
    m_add->setObjectName(QStringLiteral("addButton"));
    rows->addWidget(m_add, 0, Qt::AlignLeft);
    rows->addStretch(1);
    column->addWidget(body, 1);

    setFocusProxy(input->editor());
    // Drawing the empty state once: found is false, so the prompt shows, the status is empty and
    // the add button is disabled and grey.
    redraw({});
}

ActorInfoController *ActorPage::infoController() const
{
    return static_cast<ActorInfoController *>(controller());
}

void ActorPage::redraw(const QStringList &ids)
{
    const ActorInfoController *c = infoController();
    // "opa_check" comes from onSearch for an invalid account: the field shows its error and gets
    // the cursor back, before the filter below returns for that id.
    if (ids.contains(QStringLiteral("opa_check"))) {
        m_acct->validate();
        m_acct->field()->focusEditor();
    }
    if (!ids.isEmpty() && !ids.contains(QStringLiteral("opa")))
        return;
    m_found->setVisible(c->found);
    m_prompt->setVisible(!c->found);
    if (c->found) {
        // The logo is replaced only when the id changed, so repeated redraws for the same user
        // keep the picture already loaded.
        if (m_avatar->logo().id != c->foundId)
            m_avatar->setLogo(LogoInfo(QelOss::user, c->foundId));
        m_nick->setText(c->foundNick);
        m_nick->setToolTip(c->foundNick);
    }
    QString status;
    // Found and addable shows "can be added"; found, checked and not addable shows "already
    // added"; a failed or pending rights check, or no user found, leaves the status empty.
    if (c->found && c->addable)
        status = fixedText("该用户可添加！");
    else if (c->found && c->checked)
        status = fixedText("该用户已添加过！");
    m_status->setText(status);
    // The colour is set even for an empty status; it follows addable alone.
    m_status->setColor(c->addable ? ColorRole::success : ColorRole::error);
    m_add->setEnabled(c->addable);
    // A disabled button is also greyed to half-transparent outline so it reads as unavailable.
    m_add->setBackground(c->addable ? ThemeColor(ColorRole::primary) : ThemeColor(ColorRole::outline, 0.5));
}
