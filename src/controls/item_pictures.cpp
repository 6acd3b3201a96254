/*
 * Keeps one entry per web address for the life of the rows: the first picture() call creates the
 * entry and either marks it failed at once (an address not starting with "http") or starts an
 * ImageLoad whose loaded or failed signal fills the entry and emits pictureReady(). Later calls
 * only read the entry, so each address is loaded at most once until clear().
 */
#include "controls/item_pictures.h"

#include "utils/image_load.h"

ItemPictures::ItemPictures(QObject *parent) : QObject(parent) {}

QImage ItemPictures::picture(const QString &url, QSize bound)
{
    auto it = m_entries.find(url);
    if (it != m_entries.end())
        return it->image;
    // The entry is created before the load starts, so a repeated call while loading finds it and
    // returns its still null image.
    Entry &entry = m_entries[url];
    if (!url.startsWith(QLatin1String("http"))) {
        entry.state = State::failed;
        return {};
    }
    ImageLoad *load = ImageLoad::network(url, true, bound, this);
    entry.load = load;
    connect(load, &ImageLoad::loaded, this, [this, url, load](const QImage &image) {
        auto found = m_entries.find(url);
        // The entry must still hold this very load: after clear() the entry is gone or belongs to
        // a newer load, and a late result is dropped.
        if (found != m_entries.end() && found->load == load) {
            found->image = image;
            found->state = State::shown;
            emit pictureReady(url);
        }
        load->deleteLater();
    });
    connect(load, &ImageLoad::failed, this, [this, url, load] {
        auto found = m_entries.find(url);
        if (found != m_entries.end() && found->load == load) {
            found->state = State::failed;
            emit pictureReady(url);
        }
        load->deleteLater();
    });
    load->start();
    // A picture in the memory cache may have arrived already.
    return m_entries.value(url).image;
}

ItemPictures::State ItemPictures::state(const QString &url) const
{
    const auto it = m_entries.find(url);
    // An address never asked for reads as loading.
    return it == m_entries.end() ? State::loading : it->state;
}

void ItemPictures::clear()
{
    for (const Entry &entry : std::as_const(m_entries))
        if (entry.load)
            entry.load->deleteLater();
    m_entries.clear();
}
