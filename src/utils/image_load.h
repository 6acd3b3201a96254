#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class HttpClient;
class HttpTransfer;

// Loads one picture from a web address, a local file, a packaged resource or bytes in memory, and
// decodes it off the interface thread. Connect to the signals, then start(); exactly one of
// loaded() or failed() follows, unless the job is destroyed first (destroying it stops the
// transfer). Jobs are owned by the widget that shows the picture.
//
// Web pictures that ask for caching are kept in memory and in the shared disk cache for a week;
// an upload or removal through FileUtil drops the entries of that address at once, and a load
// under way then keeps its picture out of the caches (it may be the replaced one).
class ImageLoad final : public QObject {
    Q_OBJECT
public:
    enum class Kind { network, file, asset, bytes };

    // bound: the size the picture will be shown at (device pixels); larger pictures are decoded
    // down to just cover it. Invalid: full size.
    static ImageLoad *network(const QString &url, bool cached, QSize bound, QObject *parent);
    static ImageLoad *file(const QString &path, QSize bound, QObject *parent);
    static ImageLoad *asset(const QString &path, QSize bound, QObject *parent);
    static ImageLoad *bytes(const QByteArray &data, QSize bound, QObject *parent);

    void start();
    bool isFinished() const { return m_finished; }
    Kind kind() const { return m_kind; }
    QString source() const { return m_source; }

    // A decoded picture of url kept in memory that covers bound, or a null image.
    static QImage memoryCached(const QString &url, QSize bound = {});
    // Forgets url in the memory and disk caches (after it was overwritten or removed).
    static void forget(const QString &url);
    // Empties the memory cache (tests).
    static void clearMemoryCache();

    static constexpr int kCacheDays = 7;

    ~ImageLoad() override;

signals:
    void progress(qint64 received, qint64 total);
    void loaded(const QImage &image);
    void failed(const QString &reason);

private:
    struct Decoded;

    ImageLoad(Kind kind, QString source, bool cached, QSize bound, QObject *parent);
    // Obtains the bytes (reading a file or the disk cache) and decodes them on a worker thread.
    void decodeLater(std::function<QByteArray(Decoded &)> obtain, bool storeInMemory);
    // Runs use with the HTTP client once it is loaded, or fails.
    void withClient(std::function<void(HttpClient &)> use);
    void finishLoaded(const QImage &image, bool storeInMemory, bool fullSize);
    void finishFailed(const QString &reason);
    void fetch(HttpClient &client);
    void onTransferFinished();

    Kind m_kind;
    QString m_source;
    QByteArray m_data;
    bool m_cached = false;
    QSize m_bound;
    bool m_started = false;
    bool m_finished = false;
    quint64 m_forgetsAtStart = 0; // pictures forgotten before this load started
    std::unique_ptr<HttpTransfer> m_transfer;
};
