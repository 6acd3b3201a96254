#pragma once

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QTextBrowser>

class ImageLoad;

// Markdown shown as rich text, read-only. Pictures at web addresses (http and https only) load in
// the background through the shared picture loader and appear when they arrive, shrunk to the
// view's width; nothing else is fetched (no local files). A click on a web link opens the browser.
class MarkdownView final : public QTextBrowser {
    Q_OBJECT
public:
    explicit MarkdownView(QWidget *parent = nullptr);

    // Shows text; the same text again changes nothing. The scroll position is kept.
    void setMarkdownText(const QString &text);
    QString markdownText() const { return m_text; }
    // The text as it is laid out: a picture alone on the line after text starts a paragraph.
    static QString displayText(const QString &markdown);

    // Pictures still on their way, and those shown.
    int picturesLoading() const;
    bool pictureShown(const QString &url) const { return m_pictures.contains(url); }
    bool pictureFailed(const QString &url) const { return m_failed.contains(url); }

signals:
    // A picture arrived or failed (tests and screenshots wait for it).
    void pictureSettled(const QString &url);

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    void render();
    void settled(const QString &url, const QImage &image);

    QString m_text;
    QHash<QString, QImage> m_pictures;
    QHash<QString, QPointer<ImageLoad>> m_loading;
    QSet<QString> m_failed;
    bool m_renderQueued = false;
};
