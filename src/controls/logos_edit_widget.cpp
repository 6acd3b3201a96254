/*
 * Edits a list of pictures in place as a wrapping row of square tiles: one per picture, each with
 * a delete button over its corner, then an add tile while the list is below kMaxPictures.
 * refresh() discards every tile and rebuilds them from the list. placeTiles() positions them by
 * hand, using the same packing rule that heightForWidth() computes. The add, change and delete
 * taps edit the list, and notifyChanged() then rebuilds the tiles and reports through the callback
 * and the changed signal. m_busy is held across each pick and crop await, and once the owner is
 * gone list() returns null, which stops every action.
 */
#include "controls/logos_edit_widget.h"

#include "controls/icon_widget.h"
#include "controls/image_widget.h"
#include "controls/picture_box.h"
#include "i18n/fixed_texts.h"
#include "ui/app_theme.h"
#include "utils/crop.h"
#include "utils/image_load.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kRowGap = 10; // between tiles in a row
constexpr int kRunGap = 20; // between rows
constexpr int kCloseSize = 18;

// A tile showing one picture whole: its picked bytes, or its public link. Loading and failing
// look as in the picture box.
class PictureTile final : public PictureBox {
public:
    // Only a picked picture keeps its bytes; otherwise m_bytes stays empty and reload() uses the
    // public link. The state property starts at 0, which tileState() reports as loading.
    PictureTile(const LogoInfo &logo, int side, QWidget *parent)
        : PictureBox(parent), m_bytes(logo.isPicked() ? logo._rawBytes : QByteArray()), m_url(logo.url())
    {
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
        setProperty("state", 0);
    }

protected:
    // Picked bytes are loaded from memory. A tile without bytes loads its link instead.
    void reload() override
    {
        if (!m_bytes.isEmpty())
            startLoad(ImageLoad::bytes(m_bytes, decodeBound(), this));
        else
            startNetworkLoad(m_url, false);
    }
    // The state property is what LogosEditWidget::tileState() reads: 1 after a load, 2 after a
    // failure (set below), each followed by a repaint.
    void pictureLoaded(const QImage &image) override
    {
        m_image = image;
        setProperty("state", 1);
        update();
    }
    void pictureFailed() override
    {
        setProperty("state", 2);
        update();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 4, 4);
        p.setClipPath(clip);
        p.fillRect(rect(), AppColors::surfaceVariant());
        const int state = property("state").toInt();
        if (state == 1)
            paintImage(p, rect(), m_image, ImageFit::contain);
        else
            paintPictureStandIn(p, rect(), state == 2, devicePixelRatioF());
    }

private:
    QByteArray m_bytes; // picked bytes waiting for upload; empty: the public link
    QString m_url;
    QImage m_image;
};

// The add tile: a grey plus above "上传图片" on light grey with a thin grey border.
class AddTile final : public QWidget {
public:
    AddTile(int side, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("addImgButton"));
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
        setToolTip(fixedText("上传图片"));
    }
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // Inset by half a pixel so the 1-pixel border falls on whole pixels and is not cut at the
        // edges.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(QColor(0xBD, 0xBD, 0xBD), 1));
        p.setBrush(QColor(0xEE, 0xEE, 0xEE));
        p.drawRoundedRect(box, 4, 4);
        const QColor grey(0x9E, 0x9E, 0x9E);
        const QPixmap plus =
            IconWidget::render(IconWidgetType::icon, QStringLiteral("add"), 38, grey, devicePixelRatioF());
        // The 38-pixel plus and the 20-pixel text line below it form one group around the centre.
        // For a 120 tile, top is 30, the plus spans 30 to 68 and the text starts at 72. x is
        // offset by 19, half the icon's width.
        const double top = height() / 2.0 - 30;
        p.drawPixmap(QPointF(width() / 2.0 - 19, top), plus);
        p.setPen(grey);
        p.setFont(AppTextStyles::font(13));
        p.drawText(QRectF(0, top + 42, width(), 20), Qt::AlignHCenter | Qt::AlignTop, fixedText("上传图片"));
    }
    // Accepting the press makes the release arrive here. The tap fires only on a left-button
    // release still inside the tile, so dragging off cancels it.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
            onTap();
    }
};

} // namespace

LogosEditWidget::LogosEditWidget(LogosInfo *logos, QObject *owner, int tileSize, QWidget *parent)
    : QWidget(parent), m_logos(logos), m_owner(owner), m_tile(tileSize)
{
    setObjectName(QStringLiteral("logosEditWidget"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height depends on width because the tiles wrap, so layouts ask heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    refresh();
}

int LogosEditWidget::tileState(int index) const
{
    const auto *tile = findChild<QWidget *>(QStringLiteral("logoPicture%1").arg(index));
    // Tiles removed by refresh() are no longer children of this widget, so findChild never finds
    // them. The index is also checked against the list's current size.
    return tile && index < tileCount() ? tile->property("state").toInt() : -1;
}

int LogosEditWidget::tileCount() const
{
    const LogosInfo *l = list();
    return l ? l->size() : 0;
}

bool LogosEditWidget::hasAddTile() const
{
    return m_addTile != nullptr;
}

void LogosEditWidget::refresh()
{
    for (QWidget *tile : std::as_const(m_tiles)) {
        // Out of the row at once (a tap on it may still be under way), deleted afterwards.
        tile->hide();
        // Unparenting removes the tile from the name lookups in tileState() at once, before
        // deleteLater() frees it.
        tile->setParent(nullptr);
        tile->deleteLater();
    }
    m_tiles.clear();
    const LogosInfo *l = list();
    const int n = l ? l->size() : 0;
    for (int i = 0; i < n; ++i)
        m_tiles.append(makePictureTile(i));
    // Reset first so hasAddTile() is false when the list is gone or full. With 4 pictures there
    // are 5 tiles including the add tile; with 5 pictures there are just the 5 picture tiles.
    m_addTile = nullptr;
    if (l && n < kMaxPictures) {
        m_addTile = makeAddTile();
        m_tiles.append(m_addTile);
    }
    for (QWidget *tile : std::as_const(m_tiles))
        tile->show();
    // Tiles are placed at the current width. updateGeometry() then lets the layout ask
    // heightForWidth() again for the new tile count.
    placeTiles();
    updateGeometry();
}

QWidget *LogosEditWidget::makePictureTile(int index)
{
    // The holder is what gets placed: the picture fills it and the close button sits over its
    // top-right corner. The captured index stays valid because every change to the list rebuilds
    // all the tiles.
    auto *holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("logoTile%1").arg(index));
    holder->setFixedSize(m_tile, m_tile);
    auto *picture = new PictureTile(list()->logos[index], m_tile, holder);
    picture->setObjectName(QStringLiteral("logoPicture%1").arg(index));
    connect(picture, &PictureBox::clicked, this, [this, index] { onChgTap(index); });

    auto *close = new QToolButton(holder);
    close->setObjectName(QStringLiteral("logoDelete%1").arg(index));
    close->setFixedSize(kCloseSize, kCloseSize);
    close->setCursor(Qt::PointingHandCursor);
    close->setIcon(QIcon(IconWidget::render(IconWidgetType::icon, QStringLiteral("close"), 14, QColor(0xE5, 0x39, 0x35),
                                            devicePixelRatioF())));
    close->setIconSize(QSize(14, 14));
    close->setStyleSheet(QStringLiteral("QToolButton { background: #FFF9C4; border: none; border-radius: 4px; }"
                                        "QToolButton:hover { background: #FFF176; }"));
    // At x = m_tile - 18 (102 for a 120 tile), the 18-pixel button touches the top and right
    // edges.
    close->move(m_tile - kCloseSize, 0);
    close->raise();
    connect(close, &QToolButton::clicked, this, [this, index] { onDelTap(index); });
    return holder;
}

QWidget *LogosEditWidget::makeAddTile()
{
    auto *add = new AddTile(m_tile, this);
    add->onTap = [this] { onAddTap(); };
    return add;
}

void LogosEditWidget::placeTiles()
{
    // A row wraps only when x > 0, so each row takes at least one tile even when the tile is wider
    // than the space. Example with 120 tiles and width 400: x runs 0, 130, 260. At 390, 390 + 120
    // exceeds 400, so the fourth tile goes to x 0, y 140.
    const int available = std::max(m_tile, width());
    int x = 0;
    int y = 0;
    for (QWidget *tile : std::as_const(m_tiles)) {
        if (x > 0 && x + m_tile > available) {
            x = 0;
            y += m_tile + kRunGap;
        }
        tile->move(x, y);
        x += m_tile + kRowGap;
    }
}

int LogosEditWidget::heightForWidth(int width) const
{
    const int count = std::max<int>(1, int(m_tiles.size()));
    // n tiles fit in a row when n*(tile+gap) <= width+gap, the same rule that placeTiles()
    // applies. With tile 120 and width 400 that gives (400+10)/130 = 3 per row, so 5 tiles make 2
    // rows, 2*120 + 20 = 260 high. An empty row still counts as one tile, so the height is never
    // zero.
    const int perRow = std::max(1, (std::max(width, m_tile) + kRowGap) / (m_tile + kRowGap));
    const int rows = (count + perRow - 1) / perRow;
    return rows * m_tile + (rows - 1) * kRunGap;
}

QSize LogosEditWidget::sizeHint() const
{
    const int count = std::max<int>(1, int(m_tiles.size()));
    // All tiles in one row: 3 tiles of 120 give 3*120 + 2*10 = 380 wide.
    const int w = count * m_tile + (count - 1) * kRowGap;
    return QSize(w, m_tile);
}

void LogosEditWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeTiles();
}

void LogosEditWidget::notifyChanged()
{
    refresh();
    // The callback gets the list after the tiles are rebuilt. Once the owner is gone only the
    // signal is sent.
    if (LogosInfo *l = list(); l && m_onChanged)
        m_onChanged(*l);
    emit changed();
}

QCoro::Task<> LogosEditWidget::onAddTap()
{
    if (m_busy || !list() || list()->size() >= kMaxPictures)
        co_return;
    m_busy = true;
    // self notices if this widget is destroyed during an await. After each co_await the list and
    // the size cap are checked again, because the owner or the list may have changed while the
    // picker was open.
    QPointer<LogosEditWidget> self(this);
    LogoInfo logo(list()->oss, 0, false, QString());
    const bool picked = co_await logo.changeFile();
    if (!self)
        co_return;
    m_busy = false;
    if (!picked || !list() || list()->size() >= kMaxPictures)
        co_return;
    // Appended and shown before cropping, so the new tile is already visible while the cropper
    // runs.
    list()->logos.append(logo);
    refresh();
    m_busy = true;
    const QByteArray bytes = logo._rawBytes;
    // A nullopt result leaves the picked bytes unchanged. The change is reported either way.
    const std::optional<QByteArray> cropped = co_await Crop::edit(bytes, 1.0);
    if (!self)
        co_return;
    m_busy = false;
    // The picture is found again by its bytes: the list may have changed meanwhile.
    if (LogosInfo *l = list(); l && cropped) {
        // Only the first picked entry with equal bytes is replaced.
        for (LogoInfo &item : l->logos)
            if (item.isPicked() && item._rawBytes == bytes) {
                item._rawBytes = *cropped;
                break;
            }
    }
    notifyChanged();
}

QCoro::Task<> LogosEditWidget::onChgTap(int index)
{
    if (m_busy || !list() || index < 0 || index >= list()->size())
        co_return;
    m_busy = true;
    QPointer<LogosEditWidget> self(this);
    // The file is changed on the list entry itself. The index is then checked again against the
    // list's size.
    const bool picked = co_await list()->logos[index].changeFile();
    if (!self)
        co_return;
    m_busy = false;
    if (!picked || !list() || index >= list()->size())
        co_return;
    refresh();
    m_busy = true;
    // The cropper's result is not used, so the change is reported whether or not a crop was made.
    const bool cropped = co_await list()->logos[index].openCropper(1.0);
    Q_UNUSED(cropped)
    if (!self)
        co_return;
    m_busy = false;
    notifyChanged();
}

void LogosEditWidget::onDelTap(int index)
{
    LogosInfo *l = list();
    // Refused while a pick or crop is awaited, so the indices held by a pending tap still point at
    // the same pictures.
    if (m_busy || !l || index < 0 || index >= l->size())
        return;
    l->removeAt(index);
    notifyChanged();
}
