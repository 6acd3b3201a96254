/*
 * Builds the new-user form and ties each widget to UserAddController. Every text field writes its
 * text straight into the controller's matching member as it changes, and each radio group reports
 * its choice through onSetGender or onSetShip. The app bar action, Ctrl+S and Enter in the
 * nickname field all call onSave. redraw works the other way and copies the controller's values
 * back into the widgets when the form is reset.
 */
#include "pages/user/user_add_page.h"

#include "controls/button_flat_widget.h"
#include "controls/check_widget.h"
#include "controls/text_field.h"
#include "controls/title_input_widget.h"
#include "controls/title_widget.h"
#include "i18n/fixed_texts.h"
#include "pages/user/user_add_controller.h"
#include "ui/app_bar_widget.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <functional>

namespace {
constexpr int kLabelWidth = 100;
constexpr int kFieldMax = 100;
constexpr int kNickMax = 20;
} // namespace

UserAddPage::UserAddPage(QWidget *parent) : PageWidget(parent), m_controller(new UserAddController)
{
    setObjectName(QStringLiteral("userAddPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new AppBarWidget(fixedText("添加用户"));
    m_save = new ButtonFlatWidget(fixedText("保存"), QStringLiteral("save"), [this] { m_controller->onSave(); });
    m_save->setObjectName(QStringLiteral("userSave"));
    bar->addAction(m_save);
    bar->setTrailingSpace(8);
    column->addWidget(bar);

    auto *form = new QWidget;
    auto *rows = new QVBoxLayout(form);
    rows->setContentsMargins(20, 10, 20, 20);
    rows->setSpacing(12);
    // Adds one titled text row bound to target. options is taken by value, so each row gets its
    // own onChanged and the caller can reuse its options for the next row.
    const auto input = [&](const QString &title, int width, TitleInputWidget::Options options, QString *target,
                           const QString &name) {
        // target points at a member of the controller, so the controller holds the typed text with
        // no read-back from the widgets on save.
        options.onChanged = [target](const QString &text) { *target = text; };
        auto *field = new TitleInputWidget(title, kLabelWidth, width, options);
        field->setObjectName(name);
        rows->addWidget(field, 0, Qt::AlignLeft);
        return field;
    };
    // Adds a label and one radio per choice, each started at value and calling onSet when picked.
    // The buttons are returned so redraw can move the checked one later.
    const auto radios = [&](const QString &title, const QList<std::pair<QString, qint64>> &choices, qint64 value,
                            const std::function<void(const QVariant &)> &onSet, const QString &name) {
        auto *line = new QHBoxLayout;
        line->setSpacing(12);
        line->addWidget(new TitleWidget(title, kLabelWidth));
        QList<RadioWidget *> buttons;
        for (const auto &[label, code] : choices) {
            auto *radio = new RadioWidget(label, code, value, onSet);
            // The names carry the code: for example "userGender2" for the second gender choice.
            radio->setObjectName(name + QString::number(code));
            line->addWidget(radio);
            buttons << radio;
        }
        line->addStretch(1);
        rows->addLayout(line);
        return buttons;
    };

    TitleInputWidget::Options acct;
    acct.maxLength = kFieldMax;
    acct.note = fixedText("必填, 手机号/email");
    m_acct = input(fixedText("帐户"), 400, acct, &m_controller->acct, QStringLiteral("userAcct"));
    TitleInputWidget::Options password;
    password.maxLength = kFieldMax;
    password.obscureText = true;
    password.note = fixedText("至少6位");
    m_passwd = input(fixedText("密码"), 220, password, &m_controller->passwd, QStringLiteral("userPasswd"));
    // The repeat field reuses these options, so it keeps maxLength and obscured text but loses the
    // note.
    password.note.clear();
    m_passwd2 = input(fixedText("重输密码"), 220, password, &m_controller->passwd2, QStringLiteral("userPasswd2"));
    m_genders = radios(fixedText("性别"), {{fixedText("男"), 1}, {fixedText("女"), 2}}, m_controller->gender,
                       [this](const QVariant &v) { m_controller->onSetGender(v); }, QStringLiteral("userGender"));
    TitleInputWidget::Options nick;
    nick.maxLength = kNickMax;
    m_nick = input(fixedText("昵称"), 200, nick, &m_controller->nick, QStringLiteral("userNick"));
    m_ships = radios(fixedText("关系"), {{fixedText("好友"), 1}, {fixedText("亲属"), 2}, {fixedText("客户"), 3}},
                     m_controller->ship, [this](const QVariant &v) { m_controller->onSetShip(v); },
                     QStringLiteral("userShip"));
    TitleInputWidget::Options remark;
    remark.maxLines = 3;
    m_remark = input(fixedText("备注"), 400, remark, &m_controller->remark, QStringLiteral("userRemark"));
    rows->addStretch(1);

    // Enter moves on through the one-line fields; in the last one it saves.
    const QList<TitleInputWidget *> chain{m_acct, m_passwd, m_passwd2, m_nick};
    // For i = 3, the nickname, next is null, so its Enter saves. The remark, which takes up to
    // three lines, is not part of the chain.
    for (int i = 0; i < chain.size(); ++i) {
        TitleInputWidget *next = i + 1 < chain.size() ? chain[i + 1] : nullptr;
        connect(chain[i]->field(), &TextField::submitted, this, [this, next] {
            if (next)
                next->field()->focusEditor();
            else
                m_controller->onSave();
        });
    }
    // WidgetWithChildrenShortcut makes the platform's Save key act only while focus is inside this
    // page.
    auto *save = new QShortcut(QKeySequence::Save, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(save, &QShortcut::activated, this, [this] { m_controller->onSave(); });

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Resizable, so the form follows the viewport's width. The stretch added to rows keeps the
    // fields at the top.
    scroll->setWidgetResizable(true);
    scroll->setWidget(form);
    column->addWidget(scroll, 1);

    setController(m_controller);
}

void UserAddPage::redraw(const QStringList &ids)
{
    // A reset sets every text field from the controller. This id alone does not touch the radios.
    if (ids.contains(QStringLiteral("user_add_form"))) {
        // Back to the form as it was: the fields show the controller's texts.
        const UserAddController *c = m_controller;
        // texts and fields are listed in the same order, so index i pairs a value with its field.
        const QStringList texts{c->acct, c->passwd, c->passwd2, c->nick, c->remark};
        const QList<TitleInputWidget *> fields{m_acct, m_passwd, m_passwd2, m_nick, m_remark};
        for (int i = 0; i < fields.size(); ++i)
            fields[i]->setText(texts[i]);
    }
    // The radios redraw only for a full redraw (no ids) or for the "user_add" id. contains matches
    // whole ids, so "user_add_form" alone returns here.
    if (!ids.isEmpty() && !ids.contains(QStringLiteral("user_add")))
        return;
    for (RadioWidget *radio : m_genders)
        radio->setGroupValue(m_controller->gender);
    for (RadioWidget *radio : m_ships)
        radio->setGroupValue(m_controller->ship);
}
