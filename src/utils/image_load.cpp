/*
 * Runs one picture load per job object; the factory's kind decides where the bytes come from.
 * start() routes every kind into decodeLater, which obtains and decodes the bytes on a worker
 * thread and hands the result back to the job's thread. Cached web loads try the memory cache
 * first, then the client's disk cache, and only then a transfer; a successful cached load is
 * stored back. A forget counter is read when the load starts and compared before each store.
 * finishLoaded and finishFailed check m_finished, so only the first outcome is emitted.
 */
#include "utils/image_load.h"

#include "services/net_access.h"
#include "services/services.h"
#include "utils/image_decode.h"

#include <QCache>
#include <QFile>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>

namespace {

struct CachedPicture {
    QImage image;
    bool fullSize = false;
};

// Decoded web pictures that asked for caching, by address; cost in kilobytes.
struct MemoryCache {
    // The cost limit is 64 * 1024 kilobytes, about 64 MiB of decoded pixels; beyond it QCache
    // evicts the least recently used entries.
    QCache<QString, CachedPicture> pictures{64 * 1024};
    // Counts the pictures forgotten. A load that saw a forget while under way keeps its picture
    // out of the caches: it may be the one that was just replaced.
    std::shared_ptr<std::atomic<quint64>> forgets = std::make_shared<std::atomic<quint64>>(0);
};

MemoryCache &cacheState()
{
    return Services::to("ImageLoad").local<MemoryCache>();
}

QCache<QString, CachedPicture> &memory()
{
    return cacheState().pictures;
}

} // namespace

struct ImageLoad::Decoded {
    QImage image;
    bool fullSize = false; // not decoded down
    bool notCached = false; // the disk cache had no copy: the picture is fetched
    QString error;
};

ImageLoad::ImageLoad(Kind kind, QString source, bool cached, QSize bound, QObject *parent)
    : QObject(parent), m_kind(kind), m_source(std::move(source)), m_cached(cached), m_bound(bound)
{
}

ImageLoad *ImageLoad::network(const QString &url, bool cached, QSize bound, QObject *parent)
{
    return new ImageLoad(Kind::network, url, cached, bound, parent);
}

ImageLoad *ImageLoad::file(const QString &path, QSize bound, QObject *parent)
{
    return new ImageLoad(Kind::file, path, false, bound, parent);
}

ImageLoad *ImageLoad::asset(const QString &path, QSize bound, QObject *parent)
{
    QString resource = path;
    // Paths not already in resource form get the ":/" prefix: "img/a.png" becomes ":/img/a.png",
    // while ":/img/a.png" is kept as it is.
    if (!resource.startsWith(QLatin1Char(':')))
        resource = QStringLiteral(":/") + path;
    return new ImageLoad(Kind::asset, resource, false, bound, parent);
}

ImageLoad *ImageLoad::bytes(const QByteArray &data, QSize bound, QObject *parent)
{
    auto *job = new ImageLoad(Kind::bytes, QString(), false, bound, parent);
    job->m_data = data;
    return job;
}

QImage ImageLoad::memoryCached(const QString &url, QSize bound)
{
    const CachedPicture *hit = memory().object(url);
    if (!hit)
        return {};
    // An invalid or empty bound asks for the full picture, so only an entry flagged fullSize
    // qualifies. Otherwise a smaller decoded copy is accepted if it is at least bound in both
    // dimensions.
    const bool needsFull = !bound.isValid() || bound.isEmpty();
    const bool coversBound = !needsFull && hit->image.width() >= bound.width() && hit->image.height() >= bound.height();
    if (!hit->fullSize && !coversBound)
        return {};
    return hit->image;
}

void ImageLoad::forget(const QString &url)
{
    // The counter is raised before the entries are removed, so a load that started earlier sees
    // the change and will not store its possibly stale picture again.
    ++*cacheState().forgets;
    memory().remove(url);
    NetAccess::withClient(nullptr, [url = QUrl(url)](HttpClient *client, const QString &) {
        if (client)
            client->pictures()->forget(url);
    });
}

void ImageLoad::clearMemoryCache()
{
    memory().clear();
}

void ImageLoad::start()
{
    if (m_started)
        return;
    m_started = true;
    switch (m_kind) {
    case Kind::bytes:
        // The bytes are moved out of the job, so the job holds no second copy while the worker
        // decodes.
        decodeLater([data = std::exchange(m_data, {})](Decoded &) { return data; }, false);
        return;
    case Kind::asset:
    case Kind::file:
        decodeLater(
            [path = m_source](Decoded &d) {
                QFile f(path);
                if (!f.open(QIODevice::ReadOnly)) {
                    d.error = f.errorString();
                    return QByteArray();
                }
                return f.readAll();
            },
            false);
        return;
    case Kind::network:
        break;
    }

    // Read before any cache lookup, so any forget from this point on keeps the result out of the
    // caches.
    m_forgetsAtStart = cacheState().forgets->load();
    const QUrl url(m_source);
    if (!NetAccess::isWebUrl(url)) {
        // Failures and memory hits are delivered through a zero-delay timer, so the signal arrives
        // only after start() has returned.
        QTimer::singleShot(0, this, [this] { finishFailed(QStringLiteral("not a web address")); });
        return;
    }
    if (m_cached) {
        const QImage hit = memoryCached(m_source, m_bound);
        if (!hit.isNull()) {
            // A memory hit is finished with storeInMemory false, so it is not inserted again.
            QTimer::singleShot(0, this, [this, hit] { finishLoaded(hit, false, false); });
            return;
        }
    }
    withClient([this](HttpClient &client) {
        if (!m_cached) {
            fetch(client);
            return;
        }
        // The disk cache is read on the worker; without a copy there, the picture is fetched.
        decodeLater(
            [cache = client.pictures(), url = QUrl(m_source)](Decoded &d) {
                // A disk-cache miss sets notCached; the worker then skips decoding, and the
                // finished handler starts a network fetch instead.
                std::optional<QByteArray> stored = cache->find(url);
                d.notCached = !stored;
                return stored ? std::move(*stored) : QByteArray();
            },
            true);
    });
}

void ImageLoad::withClient(std::function<void(HttpClient &)> use)
{
    NetAccess::withClient(this, [this, use = std::move(use)](HttpClient *client, const QString &error) {
        if (client)
            use(*client);
        else
            QTimer::singleShot(0, this, [this, error] { finishFailed(error); });
    });
}

void ImageLoad::fetch(HttpClient &client)
{
    HttpTransfer::Handlers handlers;
    handlers.progress = [this](qint64 received, qint64 total) { emit progress(received, total); };
    handlers.finished = [this] { onTransferFinished(); };
    // Completion goes to onTransferFinished, which reads m_transfer, so the transfer must be kept
    // in the member until then.
    m_transfer = client.get(QUrl(m_source), 30000, std::move(handlers));
}

// The transfer goes with the job.
ImageLoad::~ImageLoad() = default;

void ImageLoad::onTransferFinished()
{
    if (!m_transfer->succeeded()) {
        finishFailed(m_transfer->errorText());
        return;
    }
    QByteArray data = m_transfer->takeBody();
    if (!m_cached) {
        decodeLater([data = std::move(data)](Decoded &) { return data; }, false);
        return;
    }
    withClient([this, data = std::move(data)](HttpClient &client) {
        decodeLater(
            [cache = client.pictures(), url = QUrl(m_source), data, forgets = cacheState().forgets,
             seen = m_forgetsAtStart](Decoded &) {
                // The disk copy is written on the worker only when the body is non-empty and no
                // forget happened since start; the bytes are decoded either way.
                if (!data.isEmpty() && forgets->load() == seen)
                    cache->store(url, data, kCacheDays);
                return data;
            },
            true);
    });
}

void ImageLoad::decodeLater(std::function<QByteArray(Decoded &)> obtain, bool storeInMemory)
{
    auto *watcher = new QFutureWatcher<Decoded>(this);
    connect(watcher, &QFutureWatcher<Decoded>::finished, this, [this, watcher, storeInMemory] {
        const Decoded d = watcher->result();
        // The watcher is released with deleteLater because it is still emitting finished at this
        // point.
        watcher->deleteLater();
        if (d.notCached)
            withClient([this](HttpClient &client) { fetch(client); });
        else if (d.image.isNull())
            finishFailed(d.error.isEmpty() ? QStringLiteral("not a picture") : d.error);
        else
            finishLoaded(d.image, storeInMemory, d.fullSize);
    });
    const QSize bound = m_bound;
    watcher->setFuture(QtConcurrent::run([obtain = std::move(obtain), bound] {
        Decoded d;
        const QByteArray data = obtain(d);
        if (!d.error.isEmpty() || d.notCached)
            return d;
        d.image = ImageDecode::decode(data, bound, &d.error);
        // fullSize compares the decoded size with the header's upright size. A picture already
        // smaller than bound is decoded unscaled, counts as full size, and can later serve any
        // bound.
        d.fullSize = !d.image.isNull() && d.image.size() == ImageDecode::header(data).uprightSize();
        return d;
    }));
}

void ImageLoad::finishLoaded(const QImage &image, bool storeInMemory, bool fullSize)
{
    // Only the first finish counts; a later success or failure, such as a late timer, is dropped.
    if (m_finished)
        return;
    m_finished = true;
    // The counter is checked again here, since a forget may have come after the disk store was
    // decided on the worker.
    if (storeInMemory && cacheState().forgets->load() == m_forgetsAtStart)
        memory().insert(m_source, new CachedPicture{image, fullSize},
                        int(std::max<qsizetype>(1, image.sizeInBytes() / 1024)));
    emit loaded(image);
}

void ImageLoad::finishFailed(const QString &reason)
{
    if (m_finished)
        return;
    m_finished = true;
    emit failed(reason);
}
