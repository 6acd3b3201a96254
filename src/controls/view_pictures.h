#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

class ImageLoad;
class QAbstractItemView;

// The web pictures an item view's delegate paints (avatars, logos): each one is loaded the first
// time the delegate asks for it, decoded off the interface thread, kept, and the view repaints
// when it arrives. Only rows that are painted load anything, so a long list costs what is in view.
class ViewPictures final : public QObject {
    Q_OBJECT
public:
    enum class State { loading, shown, failed };

    // cached: through the shared picture caches (memory and disk) as well as this one.
    explicit ViewPictures(QAbstractItemView *view, bool cached = true);
    ~ViewPictures() override;

    // The picture at url decoded to cover bound (device pixels), or a null image while it loads
    // (the load starts now) or after it failed.
    QImage picture(const QString &url, QSize bound);
    State state(const QString &url) const;
    // Forgets every picture and stops the loads (after a refresh, when pictures may have changed).
    void clear();

    // Pictures kept at most; the least recently asked for go first.
    static constexpr int kKept = 300;

signals:
    // A picture arrived or failed.
    void changed(const QString &url);

private:
    struct Entry {
        State state = State::loading;
        QImage image;
        QPointer<ImageLoad> load;
        quint64 used = 0;
    };
    void settle(const QString &url, ImageLoad *job, const QImage &image, bool ok);
    void trim();

    QPointer<QAbstractItemView> m_view;
    bool m_cached;
    QHash<QString, Entry> m_entries;
    quint64 m_clock = 0;
};
