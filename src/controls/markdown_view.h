#pragma once

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QTextBrowser>

class ImageLoad;
class QTimer;

// Markdown shown as rich text, read-only. Pictures at web addresses (http and https only) load in
// the background through the shared picture loader and appear when they arrive, shrunk to the
// view's width; nothing else is fetched (no local files). A click on a web link opens the browser.
//
// Reading and laying out Markdown takes time with its length: the text is read into a document on
// a worker thread (the view shows the document it had until then), and a text of more than
// kPreviewLimit characters is shown up to there only (cut at a line end near it), under the note
// "内容过长, 只预览前 N 字". A change of the text is shown once it has rested for kSettleMs, so that
// typing in a long text reads it once, not at every key.
class MarkdownView final : public QTextBrowser {
    Q_OBJECT
public:
    explicit MarkdownView(QWidget *parent = nullptr);
    ~MarkdownView() override;

    // Shows text (the first at once, later ones once the text has settled; either as soon as it is
    // read); the same text again changes nothing. The scroll position is kept.
    void setMarkdownText(const QString &text);
    QString markdownText() const { return m_text; }
    // The text is longer than what is previewed.
    bool isCut() const { return m_text.size() > kPreviewLimit; }
    // The part of text previewed: all of it up to kPreviewLimit characters, else its beginning up to
    // the last line end within the limit's last tenth (or the limit itself).
    static QString previewedPart(const QString &text);
    // The note shown above a text that is cut.
    static QString cutNote();

    static constexpr qsizetype kPreviewLimit = 20000;
    static constexpr int kSettleMs = 150;
    // The text as it is laid out: a picture alone on the line after text starts a paragraph.
    static QString displayText(const QString &markdown);

    // A text given is still waiting to settle or being read.
    bool isRendering() const;

    // Pictures still on their way, and those shown.
    int picturesLoading() const;
    bool pictureShown(const QString &url) const { return m_pictures.contains(url); }
    bool pictureFailed(const QString &url) const { return m_failed.contains(url); }

signals:
    // A picture arrived or failed (tests and screenshots wait for it).
    void pictureSettled(const QString &url);
    // A text was read and is shown.
    void rendered();

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    void render();
    void settled(const QString &url, const QImage &image);

    QString m_text;
    QTimer *m_settle;
    bool m_started = false; // a text was given
    quint64 m_generation = 0; // of the newest reading; older ones are dropped
    QPointer<QObject> m_reading; // the newest reading while it runs
    QHash<QString, QImage> m_pictures;
    QHash<QString, QPointer<ImageLoad>> m_loading;
    QSet<QString> m_failed;
    bool m_renderQueued = false;
};
