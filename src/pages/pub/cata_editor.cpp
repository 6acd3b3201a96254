/*
 * Builds the form for the selected category and keeps it in step with a CataController. Every
 * control sends edits straight to a controller handler. sync() then copies the controller's values
 * back into the widgets. The constructor wires each control and ends with sync(), so the first
 * view already matches the controller. While cataId is 0 the whole form is hidden and nothing else
 * is updated.
 */
#include "pages/pub/cata_editor.h"

#include "controls/avatar_widget.h"
#include "controls/button_flat_widget.h"
#include "controls/check_widget.h"
#include "controls/title_input_widget.h"
#include "controls/title_widget.h"
#include "i18n/fixed_texts.h"
#include "pages/pub/cata_controller.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// The width of every row's label column, so the fields of each row line up; the hat row's indent
// is derived from it too.
constexpr int kTitleWidth = 90;
} // namespace

CataEditor::CataEditor(CataController *controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("cataEditor"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_form = new QWidget;
    outer->addWidget(m_form);
    // The stretch under the form keeps it at the top of the editor, also while the form is hidden.
    outer->addStretch(1);

    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(10, 10, 10, 6);
    column->setSpacing(10);

    TitleInputWidget::Options name;
    // Each edit goes to the controller at once; sync() writes the controller's text back only when
    // it differs from the field.
    name.onChanged = [controller](const QString &text) { controller->onChangeName(text); };
    m_name = new TitleInputWidget(fixedText("分类名称"), kTitleWidth, 200, name);
    m_name->setObjectName(QStringLiteral("cataName"));
    // Submitting the name field saves the category just as the save button does.
    connect(m_name->formField(), &FormField::submitted, controller, [controller] { controller->onSaveCata(); });
    column->addWidget(m_name, 0, Qt::AlignLeft);

    auto *iconRow = new QHBoxLayout;
    iconRow->setSpacing(0);
    iconRow->addWidget(new TitleWidget(fixedText("分类图标"), kTitleWidth), 0, Qt::AlignTop);
    m_icon = new AvatarWidget(controller->logo, 100);
    m_icon->setObjectName(QStringLiteral("cataIcon"));
    m_icon->setCursor(Qt::PointingHandCursor);
    m_icon->setToolTip(fixedText("点击更换图标"));
    // A click only asks the controller for a new logo; the avatar changes later, when sync() sees
    // a different logo.
    connect(m_icon, &AvatarWidget::clicked, controller, [controller] { controller->onChangLogo(); });
    iconRow->addSpacing(7);
    iconRow->addWidget(m_icon);
    iconRow->addStretch(1);
    column->addLayout(iconRow);

    m_hatRow = new QWidget;
    auto *hatRow = new QHBoxLayout(m_hatRow);
    // With kTitleWidth 90 the left margin is 90 + 7 - 8 = 89 pixels, so the box sits under the
    // fields; the 7 matches the gap added before the icon.
    hatRow->setContentsMargins(kTitleWidth + 7 - 8, 0, 0, 0);
    // The callback sends the inverse of the controller's hatOn, not the box's own state, so the
    // controller decides and sync() then sets the box.
    m_hat = new CheckWidget(fixedText("首页快捷"), false, [controller] { controller->onHat(!controller->hatOn); });
    m_hat->setObjectName(QStringLiteral("cataHat"));
    hatRow->addWidget(m_hat);
    hatRow->addStretch(1);
    column->addWidget(m_hatRow);

    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(4);
    statusRow->addWidget(new TitleWidget(fixedText("分类状态"), kTitleWidth));
    // Each radio carries one status value; statusRadio() finds a radio by that value.
    const std::pair<qint64, const char *> choices[] = {{-1, "禁用"}, {0, "新建"}, {1, "上线"}};
    for (const auto &[value, label] : choices) {
        // Every radio starts with group value 0 and reports its own value through onBan; the real
        // group value comes from sync().
        auto *radio = new RadioWidget(fixedText(label), value, qint64(0),
                                      [controller](const QVariant &v) { controller->onBan(v.toLongLong()); });
        // The value becomes part of the name, e.g. "cataStatus-1" for the first choice.
        radio->setObjectName(QStringLiteral("cataStatus%1").arg(value));
        m_status.append(radio);
        statusRow->addWidget(radio);
    }
    statusRow->addStretch(1);
    column->addLayout(statusRow);

    m_save = new ButtonFlatWidget(fixedText("保存"), QStringLiteral("save"), [controller] { controller->onSaveCata(); });
    m_save->setObjectName(QStringLiteral("cataSave"));
    column->addWidget(m_save, 0, Qt::AlignRight);
    column->addStretch(1);
    sync();
}

RadioWidget *CataEditor::statusRadio(qint64 value) const
{
    // A linear search over the radios; any value other than -1, 0 or 1 gives nullptr.
    for (RadioWidget *radio : m_status)
        if (radio->value().toLongLong() == value)
            return radio;
    return nullptr;
}

void CataEditor::sync()
{
    const CataController *c = m_controller;
    // The form is only hidden, not rebuilt, when no category is selected, and the remaining steps
    // are skipped.
    m_form->setVisible(c->cataId != 0);
    if (c->cataId == 0)
        return;
    if (m_name->text() != c->nameInput) {
        // Signals are blocked so this write does not come back as onChangeName; equal text is
        // never rewritten, so typing is not disturbed.
        const QSignalBlocker quiet(m_name->formField()->field());
        m_name->setText(c->nameInput);
    }
    // A new picture only when it is another one: a reload per redraw would flicker.
    const LogoInfo &logo = c->logo;
    // The avatar was built with the controller's logo, so a logo that matches the initial record
    // (-1, false, empty) is already on screen.
    if (logo.id != m_shownLogoId || logo._isPicked != m_shownLogoPicked || logo._rawBytes != m_shownLogoBytes) {
        m_shownLogoId = logo.id;
        m_shownLogoPicked = logo._isPicked;
        m_shownLogoBytes = logo._rawBytes;
        m_icon->setLogo(logo);
    }
    // The hat row is shown only when the selected category's depth equals kMaxDepth.
    m_hatRow->setVisible(c->selectedDepth() == CataController::kMaxDepth);
    m_hat->setValue(c->hatOn);
    // Every radio gets the same group value from the controller.
    for (RadioWidget *radio : std::as_const(m_status))
        radio->setGroupValue(c->statValue);
    // The save button shows only while the controller reports a change.
    m_save->setVisible(c->anyChange());
}
