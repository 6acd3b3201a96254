/*
 * Lays out the user list page: an app bar with the search box, the pending filter and the refresh
 * and add buttons, then a fixed-size table over UserListModel with an empty-label laid over it.
 * Input goes to UserIndexController, and the controller's updates come back through redraw, which
 * copies users into the model and syncs the filter check and the empty-label. Every row action
 * looks up the user through the model. A click or Enter opens the profile, a cell button runs that
 * column's action, and the context menu offers both.
 */
#include "pages/user/user_index_page.h"

#include "controls/button_flat_widget.h"
#include "controls/check_widget.h"
#include "controls/input_widget.h"
#include "controls/item_cell_delegate.h"
#include "controls/refresh_view.h"
#include "controls/row_menu.h"
#include "i18n/fixed_texts.h"
#include "pages/user/user_index_controller.h"
#include "pages/user/user_list_model.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr int kSearchWidth = 300;
constexpr int kRowHeight = 62;
constexpr int kHeaderHeight = 40;
} // namespace

UserIndexPage::UserIndexPage(QWidget *parent)
    : PageWidget(parent), m_controller(new UserIndexController), m_model(new UserListModel(this))
{
    setObjectName(QStringLiteral("userIndexPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new AppBarWidget(QString(), AppBarWidget::Look::theme);
    InputWidget::Options search;
    search.type = InputWidgetType::textBorder;
    search.textSize = 15;
    search.padding = QMargins(12, 6, 12, 6);
    // Every edit goes to onKeyChanged, which trims and debounces, so the page passes the text on
    // as typed.
    search.onChanged = [this](const QString &text) { m_controller->onKeyChanged(text); };
    m_search = new InputWidget(fixedText("关键词"), search);
    m_search->setObjectName(QStringLiteral("userSearch"));
    m_search->setFixedWidth(kSearchWidth);
    bar->addLeading(m_search);
    // Starts from the controller's flag; redraw keeps it in step after each toggle.
    m_pending = new CheckWidget(fixedText("待认证"), m_controller->pendingOnly, [this] { m_controller->onChangeCert(); });
    m_pending->setObjectName(QStringLiteral("userPending"));
    bar->addLeading(m_pending);
    auto *refresh = new ButtonFlatWidget(QString(), QStringLiteral("refresh"), [this] { m_controller->onRefresh(); });
    refresh->setObjectName(QStringLiteral("userRefresh"));
    refresh->setToolTip(fixedText("刷新"));
    auto *add = new ButtonFlatWidget(QString(), QStringLiteral("person_add"), [this] { m_controller->onAddUser(); });
    add->setObjectName(QStringLiteral("userAdd"));
    add->setToolTip(fixedText("添加用户"));
    bar->addAction(refresh);
    bar->addAction(add);
    bar->setTrailingSpace(8);
    column->addWidget(bar);

    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("userTable"));
    m_table->setModel(m_model);
    m_delegate = new ItemCellDelegate(m_table);
    m_table->setItemDelegate(m_delegate);
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // Rows and columns have fixed sizes: rows are 62 px, and each column gets the width the model
    // gives for it.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setFixedHeight(kHeaderHeight);
    for (int c = 0; c < UserListModel::kColumns; ++c)
        header->resizeSection(c, UserListModel::columnWidth(c));
    // Lets eventFilter see the table's key presses, so Enter can open a profile.
    m_table->installEventFilter(this);
    // Taps and buttons act on the user drawn in the row.
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // A click that maps to no user does nothing.
        if (const quser::UserItem *user = m_model->user(index))
            m_controller->onTap(user->id());
    });
    // The column is passed on because the action depends on which button column was hit.
    connect(m_delegate, &ItemCellDelegate::buttonClicked, this, [this](const QModelIndex &index) {
        if (const quser::UserItem *user = m_model->user(index))
            runAction(*user, index.column());
    });
    // A new list starts at its top.
    connect(m_model, &QAbstractItemModel::modelReset, m_table, &QTableView::scrollToTop);
    // RowMenu is given a factory, so each menu reflects the row's user when it opens.
    m_menu = new RowMenu(m_table, [this](const QModelIndex &row) { return makeMenu(row); });
    // Styled now and again on each theme change, since the stylesheet embeds the current colours.
    styleHeader();
    connect(&AppTheme::instance(), &AppTheme::changed, this, &UserIndexPage::styleHeader);

    m_refresh = new RefreshView(m_table, m_controller->refreshCtrl());
    m_empty = new QLabel(fixedText("无数据"));
    m_empty->setObjectName(QStringLiteral("userEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(AppTextStyles::font(15, 500));
    // The label lies over the table, so it lets mouse events through to the table.
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_empty->hide();
    auto *body = new QWidget;
    auto *stack = new QStackedLayout(body);
    // StackAll shows both layers at once, and raise keeps the empty-label above the refresh view.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(m_empty);
    stack->addWidget(m_refresh);
    m_empty->raise();
    auto *margin = new QVBoxLayout;
    margin->setContentsMargins(10, 10, 10, 10);
    margin->addWidget(body);
    column->addLayout(margin, 1);
    // Redraws the list whenever the refresh state changes, so the empty-label hides while a
    // refresh runs and can return after it.
    connect(m_controller->refreshCtrl(), &RefreshController::changed, this,
            [this] { redraw({QStringLiteral("user_list")}); });

    setController(m_controller);
}

void UserIndexPage::styleHeader()
{
    const QString sheet = QStringLiteral("QHeaderView::section { background-color: %1; color: %2; border: none; "
                                         "padding-left: 0px; font-family: \"%3\"; font-size: 15px; font-weight: %4; }")
                              .arg(AppColors::primaryContainer().name(), AppColors::onSurface().name(),
                                   AppTextStyles::family(), QString::number(AppTextStyles::drawnWeight(500)));
    m_table->horizontalHeader()->setStyleSheet(sheet);
    // The empty-label is recoloured only once it exists; its text takes the theme's outline
    // colour.
    QPalette pal = m_empty ? m_empty->palette() : QPalette();
    pal.setColor(QPalette::WindowText, AppColors::outline());
    if (m_empty)
        m_empty->setPalette(pal);
}

void UserIndexPage::redraw(const QStringList &ids)
{
    const bool all = ids.isEmpty();
    if (all || ids.contains(QStringLiteral("user_bar")))
        m_pending->setValue(m_controller->pendingOnly);
    if (all || ids.contains(QStringLiteral("user_list"))) {
        m_model->setUsers(m_controller->users);
        const bool refreshing = m_controller->refreshCtrl()->header() == RefreshController::Header::refreshing;
        // Shown only when there are no users and no refresh is running: for example after a search
        // with no hits, but not while page 1 is reloading.
        m_empty->setVisible(m_controller->users.isEmpty() && !refreshing);
        m_refresh->checkEnd();
    }
}

void UserIndexPage::runAction(const quser::UserItem &user, int column)
{
    const qint64 id = user.id();
    switch (UserListModel::actionOf(user, column)) {
    case UserListModel::Action::approve:
        // Approval moves the code one step: for example, a pending 3 is sent as 4.
        m_controller->onCert(id, user.cert() + 1);
        break;
    case UserListModel::Action::enable:
        m_controller->onEnaUser(id);
        break;
    case UserListModel::Action::disable:
        m_controller->onDisUser(id);
        break;
    case UserListModel::Action::none:
        break;
    }
}

QMenu *UserIndexPage::makeMenu(const QModelIndex &row)
{
    const quser::UserItem *shown = m_model->user(row);
    // No menu is built for a position without a user.
    if (!shown)
        return nullptr;
    // The user as the row showed him when the menu opened: a reload meanwhile changes nothing.
    const quser::UserItem user = *shown;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("userMenu"));
    // Viewing the profile is always offered. The review and action columns add an entry only when
    // their action applies to this user.
    menu->addAction(fixedText("查看资料"), this, [this, id = user.id()] { m_controller->onTap(id); });
    for (int column : {int(UserListModel::review), int(UserListModel::action)}) {
        const UserListModel::Action action = UserListModel::actionOf(user, column);
        if (action != UserListModel::Action::none)
            menu->addAction(UserListModel::actionLabel(action), this,
                            [this, user, column] { runAction(user, column); });
    }
    return menu;
}

bool UserIndexPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and the keypad's Enter both open the current row's profile. The event is consumed
        // only when a user was found, so other keys and an empty position go on to the base
        // filter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (const quser::UserItem *user = m_model->user(m_table->currentIndex())) {
                m_controller->onTap(user->id());
                return true;
            }
        }
    }
    return PageWidget::eventFilter(watched, event);
}
