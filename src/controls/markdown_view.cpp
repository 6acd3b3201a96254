#include "controls/markdown_view.h"

#include "i18n/fixed_texts.h"
#include "services/net_access.h"
#include "ui/app_theme.h"
#include "utils/image_load.h"
#include "utils/memory_trim.h"

#include <QDesktopServices>
#include <QFutureWatcher>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace {

// Pictures wider than this are decoded down to it before they are fitted to the view.
constexpr int kMaxPictureWidth = 1200;

// A document made on a worker thread, belonging to no thread until the view takes it; one that is
// never taken (a newer text came, the view went) is deleted with this, in whichever thread.
struct Rendered {
    QTextDocument *document = nullptr;
    Rendered() = default;
    Rendered(const Rendered &) = delete;
    Rendered &operator=(const Rendered &) = delete;
    ~Rendered() { delete document; }
};

// The document of markdown in font, under the note when one is given.
std::shared_ptr<Rendered> renderDocument(const QString &markdown, const QFont &font, const QString &note,
                                         const QColor &noteColor)
{
    auto rendered = std::make_shared<Rendered>();
    auto *doc = new QTextDocument;
    doc->setDefaultFont(font);
    doc->setMarkdown(markdown);
    if (!note.isEmpty()) {
        QTextCursor top(doc);
        top.movePosition(QTextCursor::Start);
        top.insertBlock();
        top.movePosition(QTextCursor::Start);
        top.setBlockFormat(QTextBlockFormat());
        QTextCharFormat format;
        format.setForeground(noteColor);
        format.setFontWeight(QFont::Bold);
        top.insertText(note, format);
    }
    doc->moveToThread(nullptr);
    rendered->document = doc;
    return rendered;
}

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
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleMs);
    connect(m_settle, &QTimer::timeout, this, &MarkdownView::render);
    // The note's colour follows the theme.
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] {
        if (isCut())
            render();
    });
}

MarkdownView::~MarkdownView()
{
    // A long text's layout goes back to the system.
    if (isCut())
        MemoryTrim::release();
}

void MarkdownView::setMarkdownText(const QString &text)
{
    if (text == m_text && m_started)
        return;
    m_text = text;
    if (!m_started) {
        m_started = true;
        render();
    } else {
        m_settle->start();
    }
}

QString MarkdownView::previewedPart(const QString &text)
{
    if (text.size() <= kPreviewLimit)
        return text;
    qsizetype end = kPreviewLimit;
    const qsizetype lineEnd = text.lastIndexOf(QLatin1Char('\n'), kPreviewLimit - 1);
    if (lineEnd >= kPreviewLimit - kPreviewLimit / 10)
        end = lineEnd;
    else if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

QString MarkdownView::cutNote()
{
    return fixedText("内容过长, 只预览前 %1 字").arg(kPreviewLimit);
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
    // The text is read into a document on a worker thread, which the view then lays out a part at
    // a time: the window stays live while a long text is read.
    m_settle->stop();
    const quint64 generation = ++m_generation;
    const QString markdown = displayText(previewedPart(m_text));
    const QString note = isCut() ? cutNote() : QString();
    auto *watcher = new QFutureWatcher<std::shared_ptr<Rendered>>(this);
    m_reading = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        const std::shared_ptr<Rendered> result = watcher->result();
        watcher->deleteLater();
        if (generation != m_generation || !result->document)
            return; // a newer text is on its way
        m_reading = nullptr;
        QTextDocument *doc = std::exchange(result->document, nullptr);
        doc->moveToThread(thread());
        // Its parent is the view, which then supplies its pictures (loadResource) and deletes it
        // when the next one replaces it.
        doc->setParent(this);
        QScrollBar *bar = verticalScrollBar();
        const int kept = bar->value();
        setDocument(doc);
        bar->setValue(kept);
        emit rendered();
    });
    watcher->setFuture(QtConcurrent::run(renderDocument, markdown, font(), note, AppColors::error()));
}

bool MarkdownView::isRendering() const
{
    return m_settle->isActive() || m_reading;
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
