/*
 * Builds a user's profile page. A scrolling left column holds the user tile, the identity rows,
 * two document pictures and the QR code. A fixed-width right column lists the health cards, one
 * widget per item, inside a RefreshView. The page owns a UserInfoController and redraws on its
 * update ids: "user_info" refills the left column, "user_cards" hands the cards to the list model,
 * and an empty id list does both. Clicking a document picture opens the gallery at that picture.
 * Clicking a card, or pressing Enter on the current one, asks the controller to open the card
 * page.
 */
#include "pages/user/user_info_page.h"

#include "components/hd_card_widget.h"
#include "controls/avatar_widget.h"
#include "controls/gallery_widget.h"
#include "controls/icon_widget.h"
#include "controls/image_widget.h"
#include "controls/list_tile_widget.h"
#include "controls/qr_code_widget.h"
#include "controls/refresh_view.h"
#include "controls/text_widget.h"
#include "controls/title_text_widget.h"
#include "controls/title_widget.h"
#include "controls/widget_item_delegate.h"
#include "i18n/fixed_texts.h"
#include "models/hd_card_model.h"
#include "pages/user/user_cards_model.h"
#include "pages/user/user_info_controller.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Pixel sizes of labels, values, the user tile, the avatar, document pictures, the QR code, the
// card column and each card widget.
constexpr int kLabelWidth = 170;
constexpr int kValueWidth = 200;
constexpr int kTileWidth = 650;
constexpr int kAvatarSide = 120;
constexpr int kDocHeight = 150;
constexpr int kQrSide = 120;
constexpr int kCardColumn = 400;
constexpr int kCardWidth = 300;

const QColor kMaleColor(0xFF2196F3u);   // blue
const QColor kFemaleColor(0xFFE91E63u); // pink

// Only gender 1 gets the male icon; every other value, including 0 before the profile loads, gets
// the female one.
QString genderSvg(qint64 gender)
{
    return gender == 1 ? QStringLiteral(":/assets/svgs/id_male.svg") : QStringLiteral(":/assets/svgs/id_female.svg");
}

// A label and value row of fixed widths, with the value left empty until redraw fills it.
TitleTextWidget *row(const QString &label, const QString &name)
{
    auto *r = new TitleTextWidget(label, kLabelWidth, QString(), kValueWidth);
    r->setObjectName(name);
    return r;
}

// The light lime behind the health cards, in either theme.
QColor cardBackground()
{
    // Blends 12% of the lime into the current background colour, so the tint follows the light or
    // dark theme.
    return AppTheme::lerp(AppColors::background(), QColor(0xFFCDDC39u), 0.12);
}

} // namespace

// The controller is created before the columns are built, because the builders read its id, qrCode
// and refresh controller.
UserInfoPage::UserInfoPage(const QVariantMap &args, QWidget *parent)
    : PageWidget(parent), m_controller(new UserInfoController(args))
{
    setObjectName(QStringLiteral("userInfoPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBarWidget(trText(QStringLiteral("user_info"))));

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 10, 10);
    body->setSpacing(10);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("profileScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(buildUserColumn());
    body->addWidget(scroll, 1);
    body->addWidget(buildCardColumn());
    column->addLayout(body, 1);

    // setController comes before the first redraw, and redraw({}) fills every widget from the
    // still-empty controller state.
    setController(m_controller);
    redraw({});
}

QWidget *UserInfoPage::buildUserColumn()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(30, 10, 10, 10);
    column->setSpacing(6);

    // The avatar starts from the route id; redraw replaces it only when the loaded id is non-zero
    // and different.
    m_avatar = new AvatarWidget(LogoInfo(QelOss::user, m_controller->id), kAvatarSide);
    m_avatar->setObjectName(QStringLiteral("profileAvatar"));
    m_avatar->setRadius(5);
    auto *title = new QWidget;
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(6);
    // Female icon and colour until redraw applies the loaded gender.
    m_gender = IconWidget::svg(genderSvg(0), 24, kFemaleColor);
    m_gender->setObjectName(QStringLiteral("profileGender"));
    m_nick = new TextWidget(QString(), 18, 500);
    m_nick->setObjectName(QStringLiteral("profileNick"));
    titleRow->addWidget(m_gender);
    titleRow->addWidget(m_nick, 1);
    m_qelId = new TextWidget(QString(), 14, 400, ColorRole::outline);
    m_qelId->setObjectName(QStringLiteral("profileQelId"));
    auto *third = new QWidget;
    auto *thirdColumn = new QVBoxLayout(third);
    thirdColumn->setContentsMargins(0, 0, 0, 0);
    thirdColumn->setSpacing(2);
    m_acct = new TextWidget(QString(), 14, 400, ColorRole::outline);
    m_acct->setObjectName(QStringLiteral("profileAcct"));
    m_age = new TextWidget(QString(), 14, 400, ColorRole::outline);
    m_age->setObjectName(QStringLiteral("profileAge"));
    thirdColumn->addWidget(m_acct);
    thirdColumn->addWidget(m_age);
    auto *tile = new ListTileWidget(m_avatar, title, m_qelId, third, 16);
    tile->setObjectName(QStringLiteral("profileTile"));
    tile->setFixedWidth(kTileWidth);
    column->addWidget(tile);

    m_name = row(fixedText("实名"), QStringLiteral("profileName"));
    m_idType = row(fixedText("证件类型"), QStringLiteral("profileIdType"));
    m_idNo = row(fixedText("证件号"), QStringLiteral("profileIdNo"));
    for (QWidget *w : {m_name, m_idType, m_idNo})
        column->addWidget(w, 0, Qt::AlignLeft);

    // Keeps the document pictures in the controller's aspect ratio: 150 × 1.58333… = 237.5, which
    // rounds to 238 pixels wide.
    const int docWidth = int(std::lround(kDocHeight * UserInfoController::kDocRatio));
    // picture is a reference to a member pointer, so each call stores the new ImageWidget into
    // m_front or m_back. index is the gallery position that picture asks for.
    const auto documentRow = [&](const QString &label, ImageWidget *&picture, const QString &name, int index) {
        auto *line = new QWidget;
        line->setObjectName(name + QStringLiteral("Row"));
        auto *r = new QHBoxLayout(line);
        r->setContentsMargins(0, 5, 0, 0);
        r->setSpacing(10);
        auto *title = new TitleWidget(label, kLabelWidth);
        r->addWidget(title, 0, Qt::AlignTop);
        picture = new ImageWidget(QString(), ImageWidgetType::network);
        picture->setObjectName(name);
        picture->setBoxSize(docWidth, kDocHeight);
        picture->setRadius(4);
        picture->setCursor(Qt::PointingHandCursor);
        picture->setToolTip(fixedText("点击查看大图"));
        connect(picture, &ImageWidget::clicked, this, [this, index] { openGallery(index); });
        r->addWidget(picture);
        r->addStretch(1);
        column->addWidget(line);
    };
    documentRow(fixedText("证照正面"), m_front, QStringLiteral("profileDocFront"), 0);
    documentRow(fixedText("证照背面"), m_back, QStringLiteral("profileDocBack"), 1);

    m_addr = row(fixedText("居住地址"), QStringLiteral("profileAddr"));
    // Long addresses are cut to three lines with an ellipsis.
    m_addr->value()->setMaxLines(3);
    m_addr->value()->setOverflow(TextOverflow::ellipsis);
    column->addWidget(m_addr, 0, Qt::AlignLeft);

    auto *qrLine = new QHBoxLayout;
    qrLine->setContentsMargins(0, 5, 0, 0);
    qrLine->setSpacing(10);
    qrLine->addWidget(new TitleWidget(fixedText("二维码"), kLabelWidth), 0, Qt::AlignTop);
    // The QR code and its tooltip come from qrCode, which is fixed at construction and never
    // redrawn.
    m_qr = new QrCodeWidget(m_controller->qrCode, kQrSide);
    m_qr->setObjectName(QStringLiteral("profileQr"));
    m_qr->setFixedSize(kQrSide, kQrSide);
    m_qr->setToolTip(m_controller->qrCode);
    qrLine->addWidget(m_qr);
    qrLine->addStretch(1);
    column->addLayout(qrLine);
    column->addStretch(1);
    return content;
}

QWidget *UserInfoPage::buildCardColumn()
{
    auto *box = new QWidget;
    // The 400-pixel column holds 300-pixel card widgets.
    box->setFixedWidth(kCardColumn);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(6);
    auto *title = new TextWidget(fixedText("【健康档案】"), 16, 500);
    title->setObjectName(QStringLiteral("profileCardsTitle"));
    column->addWidget(title, 0, Qt::AlignHCenter);

    m_cards = new QListView;
    m_cards->setObjectName(QStringLiteral("profileCards"));
    m_cardsModel = new UserCardsModel(this);
    m_cards->setModel(m_cardsModel);
    m_cards->setFrameShape(QFrame::NoFrame);
    m_cards->setMouseTracking(true);
    m_cards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_cards->setSelectionMode(QAbstractItemView::SingleSelection);
    m_cards->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_cards->viewport()->setAutoFillBackground(false);
    m_cards->setCursor(Qt::PointingHandCursor);
    // Builds a live HDCardWidget for each index. It returns null when the model has no card there,
    // so the delegate gets no widget for that row.
    auto *delegate = new WidgetItemDelegate(
        m_cards,
        [this](const QModelIndex &index) -> QWidget * {
            const quser::CardInfo *card = m_cardsModel->card(index);
            return card ? new HDCardWidget(HDCardModel::fromPb(*card), cardBackground(), {}) : nullptr;
        },
        kCardWidth);
    m_cards->setItemDelegate(delegate);
    // Lets eventFilter catch Enter on the list.
    m_cards->installEventFilter(this);
    // Rows without a card record are ignored.
    connect(m_cards, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (const quser::CardInfo *card = m_cardsModel->card(index))
            m_controller->onCardTap(card->id());
    });
    // The RefreshView drives the same controller that reloads and extends the card pages.
    column->addWidget(new RefreshView(m_cards, m_controller->refreshCtrl()), 1);
    return box;
}

void UserInfoPage::redraw(const QStringList &ids)
{
    // An empty id list means a full redraw, as in the constructor.
    const bool all = ids.isEmpty();
    if (all || ids.contains(QStringLiteral("user_info"))) {
        const quser::Profile &user = m_controller->user;
        const UserInfo &info = m_controller->userInfo;
        // Checking for id 0 keeps the route-id avatar while the profile is still empty.
        if (user.id() != 0 && user.id() != m_avatar->logo().id)
            m_avatar->setLogo(LogoInfo(QelOss::user, user.id()));
        m_gender->setSource(genderSvg(user.gender()));
        m_gender->setColor(user.gender() == 1 ? kMaleColor : kFemaleColor);
        m_nick->setText(QString::fromStdString(user.nick()));
        m_qelId->setText(QStringLiteral("QelID: ") + QString::fromStdString(user.qelid()));
        m_acct->setText(fixedText("帐户: ") + QString::fromStdString(user.acct()));
        // age() works from the decoded birth field, so an unreadable Info record still shows some
        // number here.
        m_age->setText(fixedText("年龄: ") + QString::number(m_controller->age()));
        m_name->setValue(info.name.value_or(QString()));
        // The document type is always shown as the fixed text, whatever the record holds.
        m_idType->setValue(fixedText("身份证"));
        m_idNo->setValue(info.idno.value_or(QString()));
        m_addr->setValue(info.addr.value_or(QString()));
        showDocuments();
    }
    // The model is given the controller's whole card list each time, not just the newest page.
    if (all || ids.contains(QStringLiteral("user_cards")))
        m_cardsModel->setRecords(m_controller->cards);
}

void UserInfoPage::showDocuments()
{
    const UserInfo &info = m_controller->userInfo;
    const std::pair<ImageWidget *, std::optional<QString>> documents[] = {{m_front, info.ida}, {m_back, info.idb}};
    for (const auto &[picture, file] : documents) {
        // A picture is shown only when its file name exists and is not empty; otherwise it is
        // hidden and its source cleared.
        const bool shown = file && !file->isEmpty();
        picture->setSource(shown ? LogoInfo(QelOss::card, 0, false, *file).url() : QString(), ImageWidgetType::network);
        picture->setVisible(shown);
    }
}

void UserInfoPage::openGallery(int index)
{
    const UserInfo &info = m_controller->userInfo;
    QStringList urls;
    int start = 0;
    // Collects only the pictures that exist and remaps the clicked index into that list. With no
    // front file and index 1, urls holds one entry and start stays 0.
    for (int i = 0; i < 2; ++i) {
        const std::optional<QString> &file = i == 0 ? info.ida : info.idb;
        if (!file || file->isEmpty())
            continue;
        if (i == index)
            start = int(urls.size());
        urls << LogoInfo(QelOss::card, 0, false, *file).url();
    }
    // Nothing opens when neither picture exists.
    if (!urls.isEmpty())
        GalleryWidget::open(urls, start);
}

bool UserInfoPage::eventFilter(QObject *watched, QEvent *event)
{
    // Enter or Return on the card list opens the current card. The event is consumed only when a
    // card was found; otherwise it goes on to the base filter.
    if (watched == m_cards && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (const quser::CardInfo *card = m_cardsModel->card(m_cards->currentIndex())) {
                m_controller->onCardTap(card->id());
                return true;
            }
        }
    }
    return PageWidget::eventFilter(watched, event);
}
