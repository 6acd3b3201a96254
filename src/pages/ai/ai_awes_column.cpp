#include "pages/ai/ai_awes_column.h"

#include "components/awe_bar_list_view.h"
#include "components/awe_bar_widget.h"
#include "components/awe_parts.h"
#include "controls/text_widget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

AiAwesColumn::AiAwesColumn(const QString &title, QWidget *parent)
    : QWidget(parent), m_list(new AweBarListView), m_buttons(new QWidget),
      m_error(new TextWidget(QString(), 14, 400, ColorRole::error))
{
    setObjectName(QStringLiteral("ai_awes"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 0, 8, 8);
    column->setSpacing(6);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(6);
    auto *heading = new TextWidget(title, 16, 500);
    heading->setObjectName(QStringLiteral("ai_awes_title"));
    header->addWidget(heading);
    header->addStretch();
    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(6);
    for (const qint64 kind : {kAweChoice, kAweIndicator, kAweText, kAwePicture}) {
        auto *add = awe_parts::outlinedButton(AweBarWidget::kindIcon(kind), aweTitleOr(kind),
                                              [this, kind] { emit addRequested(kind); });
        add->setObjectName(QStringLiteral("ai_add_awe_%1").arg(kind));
        buttons->addWidget(add);
    }
    header->addWidget(m_buttons);
    auto *headerBox = new QWidget;
    headerBox->setFixedHeight(40);
    headerBox->setLayout(header);
    column->addWidget(headerBox);
    m_error->setObjectName(QStringLiteral("ai_awes_error"));
    column->addWidget(m_error);

    m_list->setObjectName(QStringLiteral("ai_awe_list"));
    column->addWidget(m_list, 1);
    connect(m_list, &AweBarListView::tapped, this, &AiAwesColumn::tapped);
    connect(m_list, &AweBarListView::upRequested, this, &AiAwesColumn::upRequested);
    connect(m_list, &AweBarListView::downRequested, this, &AiAwesColumn::downRequested);
    connect(m_list, &AweBarListView::deleteRequested, this, &AiAwesColumn::deleteRequested);
}

void AiAwesColumn::show(const QList<AweModel> &awes, int selected, bool canAdd)
{
    QList<AweBarListView::Row> rows;
    rows.reserve(awes.size());
    for (const AweModel &awe : awes)
        rows.append({awe.tp, awe.title});
    m_list->setRows(std::move(rows), selected);
    m_buttons->setVisible(canAdd);
}

void AiAwesColumn::setError(const QString &error)
{
    m_error->setText(error);
}
