/*
 * Fetches pictures by URL for an item view and keeps them, along with a use counter per entry.
 * picture returns a shown image at once. Otherwise it starts, once per URL, a memory-cache lookup
 * and then a network job, returning a null image meanwhile. settle records each job's result,
 * repaints the viewport and emits changed, and trim drops the least recently used entries beyond
 * kKept.
 */
#include "controls/view_pictures.h"

#include "utils/image_load.h"

#include <QAbstractItemView>

#include <algorithm>
#include <vector>

ViewPictures::ViewPictures(QAbstractItemView *view, bool cached) : QObject(view), m_view(view), m_cached(cached) {}

ViewPictures::~ViewPictures()
{
    clear();
}

QImage ViewPictures::picture(const QString &url, QSize bound)
{
    auto it = m_entries.find(url);
    if (it != m_entries.end()) {
        // The ever-growing counter stamps recency for trim. A loading or failed entry returns
        // null, and a failed one is not retried while it stays.
        it->used = ++m_clock;
        return it->state == State::shown ? it->image : QImage();
    }
    Entry entry;
    entry.used = ++m_clock;
    const QImage hit = m_cached ? ImageLoad::memoryCached(url, bound) : QImage();
    if (!hit.isNull()) {
        entry.state = State::shown;
        entry.image = hit;
        m_entries.insert(url, entry);
        trim();
        return hit;
    }
    ImageLoad *job = ImageLoad::network(url, m_cached, bound, this);
    entry.load = job;
    m_entries.insert(url, entry);
    connect(job, &ImageLoad::loaded, this, [this, url, job](const QImage &image) { settle(url, job, image, true); });
    connect(job, &ImageLoad::failed, this, [this, url, job] { settle(url, job, QImage(), false); });
    job->start();
    trim();
    return QImage();
}

ViewPictures::State ViewPictures::state(const QString &url) const
{
    const auto it = m_entries.constFind(url);
    // A URL with no entry reports loading.
    return it == m_entries.constEnd() ? State::loading : it->state;
}

void ViewPictures::settle(const QString &url, ImageLoad *job, const QImage &image, bool ok)
{
    // The job is always deleted. A result whose entry was trimmed, or that now holds another job,
    // is ignored.
    job->deleteLater();
    auto it = m_entries.find(url);
    if (it == m_entries.end() || it->load != job)
        return;
    it->load.clear();
    it->state = ok ? State::shown : State::failed;
    it->image = image;
    if (m_view)
        m_view->viewport()->update();
    emit changed(url);
}

void ViewPictures::trim()
{
    if (m_entries.size() <= kKept)
        return;
    std::vector<std::pair<quint64, QString>> byAge;
    byAge.reserve(size_t(m_entries.size()));
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        byAge.emplace_back(it->used, it.key());
    // Sorting by the counter puts the oldest first, so the first drop entries are the least
    // recently used.
    std::sort(byAge.begin(), byAge.end());
    const qsizetype drop = m_entries.size() - kKept;
    for (qsizetype i = 0; i < drop; ++i) {
        const Entry gone = m_entries.take(byAge[size_t(i)].second);
        if (gone.load)
            gone.load->deleteLater();
    }
}

void ViewPictures::clear()
{
    // Pending jobs are deleted later, and their results then find no entry.
    for (const Entry &e : std::as_const(m_entries))
        if (e.load)
            e.load->deleteLater();
    m_entries.clear();
}
