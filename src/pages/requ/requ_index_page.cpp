/*
 * Builds the application list page and keeps it in step with a RequIndexController. The page has
 * an app bar with a search box, refresh and export, then the status tabs, then a table with fixed
 * columns fed by RequListModel inside a RefreshView. User input goes to the controller: typed text
 * goes straight into keyInput, and submit, clear, tab taps and row opens go through its handlers.
 * The controller asks for repaints through redraw with the ids "tabs", "search" and "list", and
 * redraw copies its state back into the widgets. redraw also switches the stacked body between the
 * empty text at index 0 and the table at index 1.
 */
#include "pages/requ/requ_index_page.h"

#include "components/requ_item_delegate.h"
#include "controls/button_flat_widget.h"
#include "controls/button_widget.h"
#include "controls/input_widget.h"
#include "controls/refresh_view.h"
#include "controls/tab_buttons_widget.h"
#include "controls/text_widget.h"
#include "controls/themed_icon.h"
#include "i18n/fixed_texts.h"
#include "controllers/refresh_controller.h"
#include "pages/requ/requ_export_dialog.h"
#include "pages/requ/requ_list_model.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Fixed width of the search box in the app bar, in pixels.
constexpr int kSearchWidth = 500;
constexpr int kHeaderHeight = 40;
// Left indent handed to the tab buttons.
constexpr int kTabIndent = 50;

// One label per tab index, 0 to RequCodes::kTabCount - 1, taken from the controller. redraw later
// relabels the same indexes through setLabel, so the count must match the tabs built here.
QStringList tabTexts(const RequIndexController &c)
{
    QStringList out;
    for (int i = 0; i < RequCodes::kTabCount; ++i)
        out.append(c.tabText(i));
    return out;
}

// Enter on the table opens the current row, as a click does.
class EnterFilter final : public QObject {
public:
    // Parented to the table, so the filter is deleted with it. It installs itself, so constructing
    // it is the only call a caller makes.
    EnterFilter(QTableView *table, std::function<void(const QModelIndex &)> open)
        : QObject(table), m_table(table), m_open(std::move(open))
    {
        table->installEventFilter(this);
    }

protected:
    // Only Return or Enter on the watched table is consumed, and only while the table has a valid
    // current index. Any other event, and Enter with no current row, falls through to QObject's
    // default, so the table handles it as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_table && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_table->currentIndex().isValid()) {
                m_open(m_table->currentIndex());
                // Returning true stops the table from also acting on the key.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView *m_table;
    std::function<void(const QModelIndex &)> m_open;
};

} // namespace

// The controller is created here and owned through m_controller. afterStep goes onto it before
// setController and the first redraw.
RequIndexPage::RequIndexPage(bool afterStep, QWidget *parent)
    : PageWidget(parent), m_controller(new RequIndexController)
{
    m_controller->afterStep = afterStep;
    setObjectName(QStringLiteral("requ_index_page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // App bar: the search box, refresh and export.
    auto *bar = new AppBarWidget(QString(), AppBarWidget::Look::theme);
    InputOptions search;
    search.type = InputWidgetType::textBorder;
    search.padding = QMargins(4, 6, 4, 6);
    search.textSize = 15;
    search.prefix = themedIcon(QStringLiteral("search"), 20, ColorRole::outline);
    auto *clear = ButtonWidget::icon(themedIcon(QStringLiteral("cancel"), 20, ColorRole::outline),
                                     [this] { m_controller->onClearKey(); });
    clear->setObjectName(QStringLiteral("requSearchClear"));
    clear->setToolTip(fixedText("清除"));
    search.suffix = clear;
    search.onSubmitted = [this](const QString &text) { m_controller->onSubmit(text); };
    // Every edit writes keyInput directly and asks for no redraw. Only submit and the clear button
    // go through controller handlers.
    search.onChanged = [this](const QString &text) { m_controller->keyInput = text; };
    m_search = new InputWidget(fixedText("单号、申请人、项目名或商户名"), search);
    m_search->setObjectName(QStringLiteral("requSearch"));
    m_search->setFixedWidth(kSearchWidth);
    bar->addLeading(m_search);
    auto *refresh = new ButtonFlatWidget(fixedText("刷新"), QStringLiteral("refresh"),
                                         [this] { m_controller->refreshCtrl()->requestRefresh(); });
    refresh->setObjectName(QStringLiteral("requRefresh"));
    bar->addAction(refresh);
    auto *excel = new ButtonFlatWidget(fixedText("导出"), QStringLiteral("table_view"), [this] { openExport(); });
    excel->setObjectName(QStringLiteral("requExport"));
    excel->setToolTip(fixedText("导出excel"));
    bar->addAction(excel);
    bar->setTrailingSpace(16);
    column->addWidget(bar);

    // The tab row starts on the controller's tabIndex. Afterwards the selection follows the
    // controller only through redraw.
    m_tabs =
        new TabButtonsWidget(tabTexts(*m_controller), m_controller->tabIndex, {.height = 32, .indent = kTabIndent});
    // A tap is only forwarded. The highlighted tab changes on screen when redraw handles "tabs"
    // and calls setSelected.
    connect(m_tabs, &TabButtonsWidget::tapped, this, [this](int index) { m_controller->onTabTap(index); });
    column->addWidget(m_tabs);

    // The tab's applications, or "无数据".
    m_body = new QStackedWidget;
    // Page 0 of the stack, shown when the model has no rows.
    m_empty = new TextWidget(fixedText("无数据"), 15, 500, ColorRole::outline);
    m_empty->setObjectName(QStringLiteral("requEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_body->addWidget(m_empty);

    // The model reads its rows from the controller and is parented to the page.
    m_model = new RequListModel(m_controller, this);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("requTable"));
    m_table->setModel(m_model);
    m_table->setItemDelegate(new RequItemDelegate(m_table));
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setWordWrap(false);
    m_table->setCornerButtonEnabled(false);
    m_table->viewport()->setCursor(Qt::PointingHandCursor);
    // Rows are hidden-header, fixed-height sections of the delegate's kRowHeight. A minimum
    // section size of 1 keeps a small kRowHeight from being raised to the style's minimum.
    QHeaderView *rows = m_table->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(RequItemDelegate::kRowHeight);
    QHeaderView *header = m_table->horizontalHeader();
    header->setFixedHeight(kHeaderHeight);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(1);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Each column gets the fixed width from kHeaderWidths and the last section does not stretch.
    // The table can therefore be wider than the view and then scrolls sideways per pixel.
    for (int c = 0; c < RequListModel::kColumns; ++c) {
        header->setSectionResizeMode(c, QHeaderView::Fixed);
        header->resizeSection(c, RequListModel::kHeaderWidths[c]);
    }
    // The stylesheet bakes in the current colours, so it is applied once now and again on every
    // theme change.
    restyleHeader();
    connect(&AppTheme::instance(), &AppTheme::changed, this, &RequIndexPage::restyleHeader);
    // A click and Enter (through EnterFilter) both end in openRow.
    connect(m_table, &QTableView::clicked, this, &RequIndexPage::openRow);
    new EnterFilter(m_table, [this](const QModelIndex &index) { openRow(index); });
    m_refreshView = new RefreshView(m_table, m_controller->refreshCtrl());
    auto *inset = new QWidget;
    auto *insetLayout = new QVBoxLayout(inset);
    insetLayout->setContentsMargins(10, 0, 10, 0);
    insetLayout->addWidget(m_refreshView);
    // Page 1 of the stack: the refreshable table with 10 px side margins.
    m_body->addWidget(inset);
    column->addWidget(m_body, 1);

    setController(m_controller);
    // An empty id list redraws every part, so the widgets start from the controller's state.
    redraw({});
}

void RequIndexPage::restyleHeader()
{
    // Falls back to lightBlue when the theme's primaryContainer is not a valid colour.
    const QColor fill =
        AppColors::primaryContainer().isValid() ? AppColors::primaryContainer() : AppColors::lightBlue();
    // Colours go in as HexArgb so their alpha survives. The weight goes through drawnWeight(500)
    // rather than a raw 500.
    m_table->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; color: %2; border: none; padding: 0px; "
                       "font-family: \"%3\"; font-size: 14px; font-weight: %4; }")
            .arg(fill.name(QColor::HexArgb), AppColors::onSurface().name(QColor::HexArgb), AppTextStyles::family(),
                 QString::number(AppTextStyles::drawnWeight(500))));
}

void RequIndexPage::redraw(const QStringList &ids)
{
    // An empty list means every part.
    const bool all = ids.isEmpty();
    if (all || ids.contains(QStringLiteral("tabs"))) {
        for (int i = 0; i < RequCodes::kTabCount; ++i)
            m_tabs->setLabel(i, m_controller->tabText(i));
        m_tabs->setSelected(m_controller->tabIndex);
    }
    if (all || ids.contains(QStringLiteral("search"))) {
        // Writes only when the texts differ, so a redraw leaves the box alone while it already
        // shows the controller's text.
        if (m_search->text() != m_controller->keyInput)
            m_search->setText(m_controller->keyInput);
    }
    // "tabs" also resyncs the list, since the model's tab may change with it.
    if (all || ids.contains(QStringLiteral("list")) || ids.contains(QStringLiteral("tabs"))) {
        // The model's tab is compared before and after sync. Only a change of tab scrolls back to
        // the top, so rows loaded at the end keep the scroll position.
        const int before = m_model->tab();
        m_model->sync();
        if (m_model->tab() != before)
            m_table->scrollToTop();
        m_body->setCurrentIndex(m_model->rowCount() == 0 ? 0 : 1);
        // Runs after sync so the refresh view works on the updated rows.
        m_refreshView->checkEnd();
    }
}

void RequIndexPage::openRow(const QModelIndex &index)
{
    // requAt gives null for a row with no application, and nothing opens then.
    if (const qcart::RequInfo *requ = m_model->requAt(index.row()))
        m_controller->onRequTap(*requ);
}

void RequIndexPage::openExport()
{
    // Each call makes a new dialog, parented to the page and given the controller.
    auto *dialog = new RequExportDialog(m_controller, this);
    dialog->open();
}
