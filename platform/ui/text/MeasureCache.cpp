#include "text/MeasureCache.h"

#include <QCache>
#include <QHashFunctions>
#include <QMutex>
#include <QMutexLocker>

namespace kit {

namespace {

struct Store {
    QMutex lock;
    QCache<MeasureCache::Key, QSizeF> sizes{MeasureCache::kCapacity};
};

Store& store()
{
    static Store* shared = new Store; // lives to the end: measuring may run during teardown
    return *shared;
}

} // namespace

size_t qHash(const MeasureCache::Key& key, size_t seed)
{
    return qHashMulti(seed, key.text, key.family, key.pointSize, key.bold, key.width, key.wrapMode, key.height);
}

MeasureCache::Key MeasureCache::keyFor(const QString& text, const Font& font, double width, int wrapMode, double height)
{
    return Key{text, font.familyName(), font.pointSize(), font.isBold(), width, wrapMode, height};
}

QSizeF MeasureCache::sizeFor(const Key& key, const std::function<QSizeF()>& measure)
{
    Store& s = store();
    {
        QMutexLocker locked(&s.lock);
        if (const QSizeF* known = s.sizes.object(key))
            return *known;
    }
    // Laid out outside the lock; two threads measuring the same text at once both store one size.
    const QSizeF size = measure();
    QMutexLocker locked(&s.lock);
    s.sizes.insert(key, new QSizeF(size));
    return size;
}

int MeasureCache::count()
{
    QMutexLocker locked(&store().lock);
    return int(store().sizes.count());
}

void MeasureCache::clear()
{
    QMutexLocker locked(&store().lock);
    store().sizes.clear();
}

} // namespace kit
