#include "controls/markdown_view.h"

#include "services/net_access.h"
#include "utils/image_load.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>

namespace {
// Pictures wider than this are decoded down to it before they are fitted to the view.
constexpr int kMaxPictureWidth = 1200;
} // namespace

MarkdownView::MarkdownView(QWidget *parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("markdown_view"));
    setOpenLinks(false);
    setReadOnly(true);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl &url) {
        if (NetAccess::isWebUrl(url))
            QDesktopServices::openUrl(url);
    });
}

void MarkdownView::setMarkdownText(const QString &text)
{
    if (text == m_text && !document()->isEmpty())
        return;
    m_text = text;
    render();
}

QString MarkdownView::displayText(const QString &markdown)
{
    // A picture on a line of its own after text is shown under that text, as a reader expects,
    // instead of joined to the text's paragraph.
    static const QRegularExpression lineThenPicture(QStringLiteral("([^\\n])\\n(?=!\\[)"));
    QString out = markdown;
    out.replace(lineThenPicture, QStringLiteral("\\1\n\n"));
    return out;
}

void MarkdownView::render()
{
    QScrollBar *bar = verticalScrollBar();
    const int kept = bar->value();
    document()->setMarkdown(displayText(m_text));
    bar->setValue(kept);
}

int MarkdownView::picturesLoading() const
{
    int n = 0;
    for (const QPointer<ImageLoad> &job : m_loading)
        n += job ? 1 : 0;
    return n;
}

QVariant MarkdownView::loadResource(int type, const QUrl &name)
{
    if (type != QTextDocument::ImageResource)
        return {};
    const QString url = name.toString();
    if (const auto shown = m_pictures.constFind(url); shown != m_pictures.cend())
        return *shown;
    if (!NetAccess::isWebUrl(name) || m_failed.contains(url) || m_loading.contains(url))
        return {};
    const qreal dpr = devicePixelRatioF();
    ImageLoad *job = ImageLoad::network(url, true, QSize(int(kMaxPictureWidth * dpr), 1), this);
    m_loading.insert(url, job);
    connect(job, &ImageLoad::loaded, this, [this, url, job](const QImage &image) {
        job->deleteLater();
        settled(url, image);
    });
    connect(job, &ImageLoad::failed, this, [this, url, job] {
        job->deleteLater();
        settled(url, QImage());
    });
    job->start();
    return {};
}

void MarkdownView::settled(const QString &url, const QImage &image)
{
    m_loading.remove(url);
    if (image.isNull()) {
        m_failed.insert(url);
    } else {
        // Fitted to the width the text has, in device pixels, so that it never needs a sideways scroll.
        const qreal dpr = devicePixelRatioF();
        // Room left for the vertical scroll bar too, which the pictures may bring.
        const int bar = verticalScrollBar()->isVisible()
                            ? 0
                            : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        const int room =
            std::max(40, int((viewport()->width() - bar - 2 * document()->documentMargin() - 6) * dpr));
        QImage fitted = image.width() > room ? image.scaledToWidth(room, Qt::SmoothTransformation) : image;
        fitted.setDevicePixelRatio(dpr);
        m_pictures.insert(url, fitted);
    }
    emit pictureSettled(url);
    // Several pictures arriving together lay the text out once.
    if (!m_renderQueued) {
        m_renderQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_renderQueued = false;
            render();
        });
    }
}
