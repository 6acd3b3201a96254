/*
 * Builds the question column once and then only feeds it. The constructor lays out a fixed-height
 * title, a row with one add button per question kind, an error line, and the bar list that takes
 * the remaining height. It wires each button and each list signal straight to the controller.
 * show() turns the questions into rows of kind and title, and hides the add row when adding is not
 * allowed; setError() only replaces the error text. The column holds no questions itself, so every
 * change goes through the controller, which redraws and calls show() again.
 */
#include "pages/ai/ai_awes_column.h"

#include "components/awe_bar_list_view.h"
#include "components/awe_bar_widget.h"
#include "components/awe_parts.h"
#include "controls/text_widget.h"
#include "pages/ai/ai_awes_controller.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

AiAwesColumn::AiAwesColumn(const QString &title, AiAwesController *controller, QWidget *parent)
    : QWidget(parent), m_list(new AweBarListView), m_buttons(new QWidget),
      m_error(new TextWidget(QString(), 14, 400, ColorRole::error))
{
    setObjectName(QStringLiteral("ai_awes"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 0, 8, 8);
    column->setSpacing(6);

    // The header: the title, and under it the add buttons.
    auto *heading = new TextWidget(title, 16, 500);
    heading->setObjectName(QStringLiteral("ai_awes_title"));
    heading->setSoftWrap(false);
    heading->setFixedHeight(40);
    column->addWidget(heading);
    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    // The buttons appear in this order. Each lambda captures the controller pointer and its own
    // kind by value, so a tap adds exactly the kind its button was built for.
    for (const qint64 kind : {kAweChoice, kAweIndicator, kAweText, kAwePicture}) {
        auto *add = awe_parts::outlinedButton(AweBarWidget::kindIcon(kind), aweTitleOr(kind),
                                              [controller, kind] { controller->onAddAwe(kind); });
        add->setObjectName(QStringLiteral("ai_add_awe_%1").arg(kind));
        add->setPadding(8, 0);
        buttons->addWidget(add);
    }
    buttons->addStretch();
    column->addWidget(m_buttons);
    m_error->setObjectName(QStringLiteral("ai_awes_error"));
    column->addWidget(m_error);

    m_list->setObjectName(QStringLiteral("ai_awe_list"));
    // Stretch factor 1 gives the list all the height that the header, the button row and the error
    // line leave free.
    column->addWidget(m_list, 1);
    connect(m_list, &AweBarListView::tapped, controller, &AiAwesController::onTapAwe);
    connect(m_list, &AweBarListView::upRequested, controller, &AiAwesController::onUpAwe);
    connect(m_list, &AweBarListView::downRequested, controller, &AiAwesController::onDownAwe);
    connect(m_list, &AweBarListView::deleteRequested, controller, &AiAwesController::onDelAwe);
}

// Rows keep the order of awes, so row i of the list is question i of the controller; the tap, up,
// down and delete signals rely on that index.
void AiAwesColumn::show(const QList<AweModel> &awes, int selected, bool canAdd)
{
    QList<AweBarListView::Row> rows;
    rows.reserve(awes.size());
    for (const AweModel &awe : awes)
        rows.append({awe.tp, awe.title});
    m_list->setRows(std::move(rows), selected);
    // The whole button row is hidden, not disabled, while questions cannot be added.
    m_buttons->setVisible(canAdd);
}

void AiAwesColumn::setError(const QString &error)
{
    m_error->setText(error);
}
