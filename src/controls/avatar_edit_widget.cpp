/*
 * A full-page crop screen: a title bar with a back button, a CropView filling the rest, and a
 * round save button floating over the bottom-right corner. The save button sits outside the
 * layout, so resizeEvent moves it after every resize. Escape leads to onBack, while Return, Enter
 * and the platform save shortcut lead to onSave. onSave awaits the crop as a coroutine and holds
 * m_saving for that time, so onBack and a second onSave do nothing while a crop is running. Each
 * result leaves through Navigation::to().back, with or without the new bytes.
 */
#include "controls/avatar_edit_widget.h"

#include "controls/crop_view.h"
#include "controls/icon_widget.h"
#include "i18n/translation.h"
#include "services/loading.h"
#include "services/navigation.h"
#include "ui/app_theme.h"
#include "utils/crop.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantMap>

namespace {

// Diameter of the floating save button. Its border radius is half of this (28), so it draws as a
// circle, and placeSaveButton uses it to keep a 16-pixel margin from the corner.
constexpr int kFabSize = 56;

// Builds the transparent 40 by 40 back arrow. The icon is rendered at the parent's device pixel
// ratio so it stays sharp on high-density screens.
QToolButton *makeBackButton(QWidget *parent)
{
    auto *back = new QToolButton(parent);
    back->setObjectName(QStringLiteral("backButton"));
    back->setAutoRaise(true);
    back->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; border-radius: 20px; }"
                                       "QToolButton:hover { background: rgba(0, 0, 0, 20); }"));
    back->setIcon(QIcon(IconWidget::render(IconWidgetType::icon, QStringLiteral("arrow_back"), 22, AppColors::outline(),
                                           parent->devicePixelRatioF())));
    back->setIconSize(QSize(22, 22));
    back->setFixedSize(40, 40);
    back->setToolTip(trText(QStringLiteral("botton_back")));
    back->setCursor(Qt::PointingHandCursor);
    return back;
}

} // namespace

// Route entry point. A missing "ratio" falls back to 1.0, a square frame, and a missing "bytes"
// gives an empty byte array that is handed to CropView as is.
AvatarEditWidget::AvatarEditWidget(const QVariantMap &args, QWidget *parent)
    : AvatarEditWidget(args.value(QStringLiteral("bytes")).toByteArray(),
                       args.value(QStringLiteral("ratio"), 1.0).toDouble(), parent)
{
}

AvatarEditWidget::AvatarEditWidget(const QByteArray &bytes, double ratio, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("avatarEditPage"));
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The plain title bar: a back arrow and an empty title.
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setFixedHeight(56);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 0, 8, 0);
    QToolButton *back = makeBackButton(bar);
    barLayout->addWidget(back);
    barLayout->addStretch(1);
    layout->addWidget(bar);
    connect(back, &QToolButton::clicked, this, &AvatarEditWidget::onBack);

    // Stretch factor 1 gives the crop view all the height below the 56-pixel bar.
    m_editor = new CropView(bytes, ratio, this);
    layout->addWidget(m_editor, 1);

    // The button is a child of the page but is never added to the layout, so it floats above the
    // editor. Its position comes only from placeSaveButton.
    m_save = new QToolButton(this);
    m_save->setObjectName(QStringLiteral("cropSaveButton"));
    m_save->setToolTip(trText(QStringLiteral("botton_save")));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setFixedSize(kFabSize, kFabSize);
    m_save->setIcon(QIcon(IconWidget::render(IconWidgetType::icon, QStringLiteral("save"), 24, AppColors::onPrimary(),
                                             devicePixelRatioF())));
    m_save->setIconSize(QSize(24, 24));
    m_save->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }"
                                         "QToolButton:hover { background: %3; }")
                              .arg(AppColors::primary().name())
                              .arg(kFabSize / 2)
                              .arg(AppColors::primary().darker(115).name()));
    // The task that onSave returns is dropped here. The crop goes on by itself and guards itself
    // through m_saving and the QPointer inside onSave.
    connect(m_save, &QToolButton::clicked, this, [this] { onSave(); });
    m_save->raise();
    m_editor->setFocus();
}

void AvatarEditWidget::placeSaveButton()
{
    // Example: on a 400 by 700 page the button's top-left corner goes to (328, 628), which leaves
    // 16 pixels to the right and bottom edges.
    m_save->move(width() - kFabSize - 16, height() - kFabSize - 16);
    m_save->raise();
}

void AvatarEditWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSaveButton();
}

void AvatarEditWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        onBack();
        return;
    }
    // Return, Enter and QKeySequence::Save (Ctrl+S, or Cmd+S on macOS) all start the same crop as
    // the button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->matches(QKeySequence::Save))) {
        onSave();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AvatarEditWidget::onBack()
{
    // Leaving during a crop is refused, so the page stays on screen until the crop finishes.
    if (m_saving)
        return;
    Navigation::to().back();
}

QCoro::Task<> AvatarEditWidget::onSave()
{
    if (m_saving)
        co_return;
    m_saving = true;
    // The page can be destroyed while Crop::image is awaited. This guard lets the coroutine notice
    // that and stop before it touches any member.
    QPointer<AvatarEditWidget> self(this);
    // Reports the outcome through error or success below.
    Loading::Busy busy = Loading::busy();
    // The crop parameters are copied before the await, so later edits in the view do not change
    // this save.
    const CropInput input = m_editor->state();
    const CropResult result = co_await Crop::image(input);
    if (!self)
        co_return;
    // Reset before the outcome is handled, so after an empty result the user can press save again.
    m_saving = false;
    // An error message takes priority over any bytes and leaves the page without a result.
    if (!result.error.isEmpty()) {
        busy.error(trText(QStringLiteral("err_mobile")) + QStringLiteral(":") + result.error);
        Navigation::to().back();
        co_return;
    }
    if (result.bytes.isEmpty()) {
        busy.error(trText(QStringLiteral("botton_save_fail")));
        co_return;
    }
    busy.success();
    Navigation::to().back(result.bytes);
}
