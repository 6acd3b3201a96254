/*
 * Builds the project list page. The app bar holds a 500-pixel keyword box and three add buttons.
 * Below it, the project grid is wrapped in a RefreshView, with a label laid over the grid's
 * viewport for the empty case. The page creates its ProdIndexController and passes it to
 * setController(). redraw() works by update id: "prod_search" copies the controller's box text
 * into the input, and "prod_list" syncs the grid, the empty label and the end-of-list check. An
 * empty id list does both.
 */
#include "pages/goods/prod_index_page.h"

#include "controllers/refresh_controller.h"
#include "controls/button_flat_widget.h"
#include "controls/input_widget.h"
#include "controls/refresh_view.h"
#include "i18n/fixed_texts.h"
#include "pages/goods/prod_grid_model.h"
#include "pages/goods/prod_grid_view.h"
#include "pages/goods/prod_index_controller.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>

ProdIndexPage::ProdIndexPage(QWidget *parent) : PageWidget(parent), m_controller(new ProdIndexController)
{
    setObjectName(QStringLiteral("prod_index_page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new AppBarWidget(QString(), AppBarWidget::Look::theme);
    bar->setAutomaticBack(false);
    InputWidget::Options search;
    search.type = InputWidgetType::textBorder;
    search.padding = QMargins(12, 6, 12, 6);
    search.textSize = 15;
    // The controller pointer is captured by value, so every edit of the box goes straight into
    // setKeywordBox.
    search.onChanged = [c = m_controller](const QString &text) { c->setKeywordBox(text); };
    m_keyword = new InputWidget(fixedText("关键词"), search);
    m_keyword->setObjectName(QStringLiteral("prod_keyword"));
    m_keyword->setFixedWidth(500);
    bar->addLeading(m_keyword);
    struct Add {
        const char *label;
        const char *icon;
        int tp;
        const char *name;
    };
    // Each entry pairs a label and an icon with the kind number passed to addProd (1 to 3) and an
    // object name.
    const Add adds[] = {{"添加知识", "edit", 1, "prod_add_1"},
                        {"添加服务", "medical_services", 2, "prod_add_2"},
                        {"添加实物", "shopping_cart", 3, "prod_add_3"}};
    for (const Add &a : adds) {
        auto *button = new ButtonFlatWidget(fixedText(a.label), QString::fromLatin1(a.icon),
                                            [c = m_controller, tp = a.tp] { c->addProd(tp); },
                                            ButtonFlatOptions{.color = ColorRole::success});
        button->setObjectName(QString::fromLatin1(a.name));
        bar->addAction(button);
    }
    bar->setTrailingSpace(8);
    column->addWidget(bar);

    // The grid reads the controller's items list in place, so the controller has to outlive the
    // grid.
    m_grid = new ProdGridView(&m_controller->items);
    connect(m_grid, &ProdGridView::tapped, m_controller, &ProdIndexController::onTap);
    m_refreshView = new RefreshView(m_grid, m_controller->refreshCtrl());
    // "无数据" once a load ended with nothing to show, failed ones too.
    connect(m_controller->refreshCtrl(), &RefreshController::changed, this,
            [this] { redraw({QStringLiteral("prod_list")}); });
    column->addWidget(m_refreshView, 1);

    // Over the empty grid.
    m_empty = new QLabel(fixedText("无数据"), m_grid->viewport());
    m_empty->setObjectName(QStringLiteral("prod_empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(AppTextStyles::font(15));
    m_empty->hide();
    m_grid->viewport()->installEventFilter(this);

    setController(m_controller);
    setTabOrder(m_keyword, m_grid);
}

void ProdIndexPage::redraw(const QStringList &ids)
{
    const bool all = ids.isEmpty();
    // The text is set only when it differs, so the box's own text is not written back into it as
    // an echo.
    if ((all || ids.contains(QStringLiteral("prod_search"))) && m_keyword->text() != m_controller->keywordBox)
        m_keyword->setText(m_controller->keywordBox);
    if (!all && !ids.contains(QStringLiteral("prod_list")))
        return;
    m_grid->sync(m_controller->listEpoch());
    // The label stays hidden while a refresh runs, so it does not flash between the list being
    // cleared and the first page arriving.
    m_empty->setVisible(m_grid->gridModel()->rowCount() == 0 && !m_controller->paging()->refreshing());
    m_refreshView->checkEnd();
}

bool ProdIndexPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
        m_empty->setGeometry(m_grid->viewport()->rect());
    return PageWidget::eventFilter(watched, event);
}

ProdGridModel *ProdIndexPage::model() const
{
    return m_grid->gridModel();
}

ProdItemPicWidget *ProdIndexPage::cards() const
{
    return m_grid->cards();
}
