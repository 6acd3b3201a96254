/*
 * ProdStarPage builds the feedback tab: an app bar with a refresh button, a custom header row, and
 * a QTableView over ProdStarModel inside a RefreshView, with a "无数据" label stacked on top. The
 * controller holds the reviews and the selected id; redraw copies them into the model and brings
 * the table's selection in line. Clicks, the delete button, picture clicks and the Enter and
 * Delete keys all go back to the controller, which announces changes that come back here through
 * redraw.
 */
#include "pages/goods/prod_star_page.h"

#include "controls/button_flat_widget.h"
#include "controls/gallery_widget.h"
#include "controls/item_cell_delegate.h"
#include "controls/refresh_view.h"
#include "i18n/fixed_texts.h"
#include "pages/goods/goods_info_controller.h"
#include "pages/goods/prod_star_controller.h"
#include "pages/goods/prod_star_model.h"
#include "pages/goods/prod_star_pictures_delegate.h"
#include "pages/goods/prod_tab_bar.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kStar = QStringLiteral("prod_star");
constexpr int kRowHeight = 72;
constexpr int kHeaderHeight = 40;
constexpr int kSideMargin = 10;
} // namespace

// The controller gets the editor's idText, so the reviews loaded are those of the project the
// editor holds.
ProdStarPage::ProdStarPage(GoodsInfoController *editor, QWidget *parent)
    : PageWidget(parent), m_controller(new ProdStarController(editor->idText)), m_model(new ProdStarModel(this))
{
    setObjectName(QStringLiteral("prod_star_page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    AppBarWidget *bar = prodTabBar(fixedText("用户评价"));
    bar->setTitleColor(AppColors::base().info);
    ProdStarController *c = m_controller;
    // The button starts a refresh of page 1 through the controller.
    auto *refresh = new ButtonFlatWidget(fixedText("刷新"), QStringLiteral("refresh"), [c] { c->onRefresh(); },
                                         ButtonFlatOptions{.color = ThemeColor(AppColors::base().info)});
    refresh->setObjectName(QStringLiteral("star_refresh"));
    refresh->setToolTip(fixedText("刷新") + QStringLiteral(" (F5)"));
    bar->addAction(refresh);
    bar->setTrailingSpace(8);
    column->addWidget(bar);

    // The header row uses ProdStarModel::columnWidth for its titles, so they line up with the
    // table's columns below.
    m_header = headerRow();
    column->addWidget(m_header);

    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("star_table"));
    m_table->setModel(m_model);
    m_cells = new ItemCellDelegate(m_table);
    m_table->setItemDelegate(m_cells);
    // The pictures column has its own delegate, which reads the URL list under kPictureUrlsRole;
    // every other column goes to ItemCellDelegate.
    m_pictures = new ProdStarPicturesDelegate(m_table, ProdStarModel::kPictureUrlsRole);
    m_table->setItemDelegateForColumn(ProdStarModel::pictures, m_pictures);
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed 72-pixel row leaves room for the 60-pixel avatar (kAvatarSide).
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // The titles are the header row above: "用户" spans the picture and the name.
    m_table->horizontalHeader()->hide();
    QHeaderView *sections = m_table->horizontalHeader();
    // A minimum of 10 keeps the header's default minimum section size from raising the small fixed
    // widths, such as the 50 of score and delete.
    sections->setMinimumSectionSize(10);
    for (int col = 0; col < ProdStarModel::kColumns; ++col) {
        // Body stretches and every other column is fixed, so the comment takes what is left, like
        // the stretching "评论" title of the header row.
        sections->setSectionResizeMode(col, col == ProdStarModel::body ? QHeaderView::Stretch : QHeaderView::Fixed);
        if (col != ProdStarModel::body)
            sections->resizeSection(col, ProdStarModel::columnWidth(col));
    }
    // The page's own eventFilter handles Enter and Delete on the table.
    m_table->installEventFilter(this);

    // The controller keeps the selection: a click or the keyboard moves it there.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, c](const QModelIndex &current) {
                // redraw itself sets the current row, which fires this signal again. Comparing
                // with selectedId stops that from calling onSelect a second time and starting
                // another redraw.
                if (current.isValid() && m_model->starId(current.row()) != c->selectedId)
                    c->onSelect(m_model->starId(current.row()));
            });
    connect(m_cells, &ItemCellDelegate::buttonClicked, this, [this, c](const QModelIndex &index) {
        // The row's button deletes at once; only the Delete key asks first.
        if (index.column() == ProdStarModel::del)
            c->onDel(m_model->starId(index.row()));
    });
    connect(m_pictures, &ProdStarPicturesDelegate::pictureClicked, this,
            [this, c](const QModelIndex &index, int picture) {
                // Clicking a picture also selects its review, then opens the gallery at that
                // picture if the index is within the URL list.
                c->onSelect(m_model->starId(index.row()));
                const QStringList urls = index.data(ProdStarModel::kPictureUrlsRole).toStringList();
                if (picture >= 0 && picture < urls.size())
                    GalleryWidget::open(urls, picture);
            });
    // After the model resets, the view goes back to the first row.
    connect(m_model, &QAbstractItemModel::modelReset, m_table, &QTableView::scrollToTop);

    m_refresh = new RefreshView(m_table, m_controller->refreshCtrl());
    m_empty = new QLabel(fixedText("无数据"));
    m_empty->setObjectName(QStringLiteral("star_empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(AppTextStyles::font(15, 500));
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_empty->hide();
    // StackAll shows both layers at once. The raised label lets mouse events through, so the table
    // under it can still be used.
    auto *body = new QWidget;
    auto *stack = new QStackedLayout(body);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(m_empty);
    stack->addWidget(m_refresh);
    m_empty->raise();
    auto *margin = new QVBoxLayout;
    margin->setContentsMargins(kSideMargin, 0, kSideMargin, kSideMargin);
    margin->addWidget(body);
    column->addLayout(margin, 1);
    // A change of refresh state redraws, so the empty label hides while a refresh is running and
    // comes back when it ends.
    connect(m_controller->refreshCtrl(), &RefreshController::changed, this, [this] { redraw({kStar}); });

    // Styled once now and again on each theme change, since the colours go into a style sheet and
    // a palette.
    styleHeader();
    connect(&AppTheme::instance(), &AppTheme::changed, this, &ProdStarPage::styleHeader);
    setController(m_controller);
}

// Builds the title row that stands in for the hidden horizontal header. It uses the same side
// margin as the table's margin layout, so titles sit over their columns.
QWidget *ProdStarPage::headerRow()
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("star_header"));
    row->setAttribute(Qt::WA_StyledBackground);
    row->setFixedHeight(kHeaderHeight);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    line->setSpacing(0);
    // A width of 0 means no fixed width and stretch factor 1. Only "评论" uses it, matching the
    // stretched body column.
    const auto title = [line](const QString &text, int width) {
        auto *label = new QLabel(text);
        label->setObjectName(QStringLiteral("star_title"));
        label->setFont(AppTextStyles::font(15, 500));
        if (width > 0)
            label->setFixedWidth(width);
        line->addWidget(label, width > 0 ? 0 : 1);
    };
    // One title spans two columns: 75 + 120 = 195 pixels over the avatar and the author's name.
    title(fixedText("用户"), ProdStarModel::columnWidth(ProdStarModel::avatar) +
                                  ProdStarModel::columnWidth(ProdStarModel::author));
    title(fixedText("评论类型"), ProdStarModel::columnWidth(ProdStarModel::kind));
    title(fixedText("打分"), ProdStarModel::columnWidth(ProdStarModel::hat));
    title(fixedText("评论"), 0);
    title(fixedText("附图"), ProdStarModel::columnWidth(ProdStarModel::pictures));
    title(fixedText("时间"), ProdStarModel::columnWidth(ProdStarModel::time));
    // An untitled slot keeps the delete column's 50 pixels, so the titles before it stay aligned.
    title(QString(), ProdStarModel::columnWidth(ProdStarModel::del));
    return row;
}

void ProdStarPage::styleHeader()
{
    // When primaryContainer is not a valid colour, the header falls back to surfaceVariant.
    const QColor background =
        AppColors::primaryContainer().isValid() ? AppColors::primaryContainer() : AppColors::surfaceVariant();
    m_header->setStyleSheet(QStringLiteral("QWidget#star_header { background-color: %1; } QLabel { color: %2; }")
                                .arg(background.name(), AppColors::onSurface().name()));
    QPalette pal = m_empty->palette();
    pal.setColor(QPalette::WindowText, AppColors::outline());
    m_empty->setPalette(pal);
}

void ProdStarPage::redraw(const QStringList &ids)
{
    // An empty id list means redraw everything; otherwise only the prod_star id concerns this tab.
    if (!ids.isEmpty() && !ids.contains(kStar))
        return;
    m_model->setRecords(m_controller->stars);
    const int row = m_model->rowOf(m_controller->selectedId);
    QItemSelectionModel *selection = m_table->selectionModel();
    // The selected review is not among the rows (deleted, or the list reset), so nothing stays
    // highlighted.
    if (row < 0) {
        selection->clearSelection();
    } else if (selection->currentIndex().row() != row || !selection->isRowSelected(row)) {
        selection->setCurrentIndex(m_model->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    const bool refreshing = m_controller->refreshCtrl()->header() == RefreshController::Header::refreshing;
    // The empty label shows only when there are no reviews and no refresh is running.
    m_empty->setVisible(m_controller->stars.isEmpty() && !refreshing);
    m_refresh->checkEnd();
}

// Filters key presses on the table: Enter opens the selected review's pictures and Delete asks
// before deleting it.
bool ProdStarPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const QModelIndex current = m_table->currentIndex();
        // Enter opens the pictures of the selected review.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid()) {
            const QStringList urls = m_model->index(current.row(), ProdStarModel::pictures)
                                         .data(ProdStarModel::kPictureUrlsRole)
                                         .toStringList();
            if (!urls.isEmpty())
                GalleryWidget::open(urls, 0);
            // Enter is consumed even when the review has no pictures.
            return true;
        }
        // Delete asks before it deletes the selected review (the row's button does not).
        if (key == Qt::Key_Delete && current.isValid()) {
            m_controller->onDelAsked(m_model->starId(current.row()));
            return true;
        }
    }
    return PageWidget::eventFilter(watched, event);
}
