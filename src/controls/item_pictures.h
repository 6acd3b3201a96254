#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

class ImageLoad;

// The pictures of an item view's rows: each web address is loaded once (through the shared picture
// cache) at the size it is shown, decoded off the interface thread, and kept while the rows are;
// pictureReady() asks the view to paint it.
class ItemPictures final : public QObject {
    Q_OBJECT
public:
    enum class State { loading, shown, failed };

    explicit ItemPictures(QObject *parent = nullptr);

    // The picture of url decoded to cover bound (device pixels), starting its load the first time
    // it is asked for; a null image until it has come.
    QImage picture(const QString &url, QSize bound);
    State state(const QString &url) const;
    // Forgets every picture (the rows were replaced).
    void clear();

signals:
    void pictureReady(const QString &url);

private:
    struct Entry {
        QImage image;
        State state = State::loading;
        QPointer<ImageLoad> load;
    };
    QHash<QString, Entry> m_entries;
};
