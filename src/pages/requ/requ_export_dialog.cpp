/*
 * Builds the export-conditions dialog over the list controller. panel() makes a box whose inner
 * widget already has a vertical layout, and the constructor fetches that layout back to add two
 * checks and a date range. Each control only calls a controller handler. The controller then
 * announces "export", and sync() copies its values back. OK accepts the dialog and then starts the
 * controller's export.
 */
#include "pages/requ/requ_export_dialog.h"

#include "controls/check_widget.h"
#include "controls/date_range_widget.h"
#include "controls/ex_widget.h"
#include "i18n/fixed_texts.h"
#include "pages/requ/requ_index_controller.h"
#include "ui/app_theme.h"

#include <QVBoxLayout>

namespace {

// The light blue panel of 400 × 160 that holds the conditions.
DecoratedBox *panel()
{
    auto *content = new QWidget;
    // The constructor finds this layout again through content()->child()->layout() and casts it to
    // QVBoxLayout, so it must stay the content's layout.
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto *box = new DecoratedBox(content, Decoration{.color = AppColors::lightBlue(), .radius = 4});
    box->setObjectName(QStringLiteral("exportConditions"));
    box->setFixedSize(400, 160);
    return box;
}

} // namespace

RequExportDialog::RequExportDialog(RequIndexController *controller, QWidget *parent)
    : FormDialog(fixedText("导出条件"), panel(), parent), m_controller(controller)
{
    setObjectName(QStringLiteral("requExportDialog"));
    // Both casts rely on panel() having built the content exactly this way.
    auto *column = static_cast<QVBoxLayout *>(static_cast<DecoratedBox *>(content())->child()->layout());
    m_key = new CheckWidget(fixedText("带当前关键词"), controller->withKey, [this] {
        // m_controller is a QPointer; once the controller is gone, the controls do nothing.
        if (m_controller)
            m_controller->onByKey();
    });
    m_key->setObjectName(QStringLiteral("exportWithKey"));
    m_stat = new CheckWidget(fixedText("带当前状态"), controller->withStat, [this] {
        if (m_controller)
            m_controller->onByStat();
    });
    m_stat->setObjectName(QStringLiteral("exportWithStat"));
    m_range = new DateRangeWidget(
        controller->begin.date(), controller->end.date(),
        [this](const QDate &day) {
            if (m_controller)
                m_controller->onSetBegin(day);
        },
        [this](const QDate &day) {
            if (m_controller)
                m_controller->onSetEnd(day);
        });
    column->addWidget(m_key);
    column->addWidget(m_stat);
    column->addWidget(m_range);
    column->addStretch(1);

    // Only an update with no ids or with "export" refreshes the controls.
    connect(controller, &Controller::updated, this, [this](const QStringList &ids) {
        if (ids.isEmpty() || ids.contains(QStringLiteral("export")))
            sync();
    });
    setOnOk([this] {
        // The pointer is copied first, so the export is started through the local copy after
        // accept() rather than through the dialog's member.
        QPointer<RequIndexController> owner = m_controller;
        accept();
        if (owner)
            owner->toExcel();
    });
}

void RequExportDialog::sync()
{
    // After the controller is gone the controls keep their last values.
    if (!m_controller)
        return;
    m_key->setValue(m_controller->withKey);
    m_stat->setValue(m_controller->withStat);
    m_range->setRange(m_controller->begin.date(), m_controller->end.date());
}
