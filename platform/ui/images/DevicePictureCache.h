#pragma once
// Copies of pictures made at the device pixel size they are drawn at, so a picture drawn again
// is put on the device 1:1 instead of being rescaled at every draw. Bounded by bytes; the least
// recently drawn copies go first. A copy is found by what it was made from (the source bitmap's
// cache key, which changes whenever its pixels do) and the device size, so a changed picture or
// size never finds a stale copy.
#include <QHash>
#include <QImage>
#include <functional>
#include <list>

namespace kit {

class DevicePictureCache {
public:
    struct Key {
        qint64 source = 0;              // QImage::cacheKey() of the bitmap the copy was made from
        int width = 0, height = 0;      // the copy's pixels
        int a = 0, b = 0, c = 0, d = 0; // how it was made (caps, stretch spans)
        bool operator==(const Key& o) const
        {
            return source == o.source && width == o.width && height == o.height && a == o.a && b == o.b && c == o.c &&
                   d == o.d;
        }
    };

    static DevicePictureCache& shared();

    // The copy under `key`, made by `make` when there is none. Copies too large to keep (more
    // than a quarter of the capacity) are made into `scratch` and not kept.
    const QImage& copy(const Key& key, const std::function<QImage()>& make, QImage& scratch);

    qint64 bytes() const { return m_bytes; }
    int count() const { return int(m_entries.size()); }
    qint64 capacity() const { return m_capacity; }
    void setCapacity(qint64 bytes);
    void clear();
    // Copies made since the process started (for benchmarks and tests).
    qint64 made() const { return m_made; }

private:
    struct Entry {
        Key key;
        QImage image;
    };
    void trim();

    std::list<Entry> m_entries; // most recently used first
    QHash<Key, std::list<Entry>::iterator> m_index;
    qint64 m_bytes = 0;
    qint64 m_capacity = 24LL * 1024 * 1024;
    qint64 m_made = 0;
};

size_t qHash(const DevicePictureCache::Key& key, size_t seed = 0);

} // namespace kit
