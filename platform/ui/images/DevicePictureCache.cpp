#include "images/DevicePictureCache.h"

namespace kit {

size_t qHash(const DevicePictureCache::Key& k, size_t seed)
{
    return qHashMulti(seed, k.source, k.width, k.height, k.a, k.b, k.c, k.d);
}

DevicePictureCache& DevicePictureCache::shared()
{
    static DevicePictureCache cache;
    return cache;
}

const QImage& DevicePictureCache::copy(const Key& key, const std::function<QImage()>& make, QImage& scratch)
{
    if (auto it = m_index.find(key); it != m_index.end()) {
        m_entries.splice(m_entries.begin(), m_entries, it.value());
        return m_entries.front().image;
    }
    ++m_made;
    QImage image = make();
    const qint64 cost = image.sizeInBytes();
    if (cost > m_capacity / 4) {
        scratch = std::move(image);
        return scratch;
    }
    m_entries.push_front({key, std::move(image)});
    m_index.insert(key, m_entries.begin());
    m_bytes += cost;
    trim();
    return m_entries.front().image;
}

void DevicePictureCache::setCapacity(qint64 bytes)
{
    m_capacity = std::max<qint64>(0, bytes);
    trim();
}

void DevicePictureCache::clear()
{
    m_index.clear();
    m_entries.clear();
    m_bytes = 0;
}

void DevicePictureCache::trim()
{
    // The newest copy stays even when it alone is over the capacity: it is about to be drawn.
    while (m_bytes > m_capacity && m_entries.size() > 1) {
        const Entry& last = m_entries.back();
        m_bytes -= last.image.sizeInBytes();
        m_index.remove(last.key);
        m_entries.pop_back();
    }
}

} // namespace kit
