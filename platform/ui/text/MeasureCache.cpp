#include "text/MeasureCache.h"
#include "text/LaidOutText.h"

#include <QCache>
#include <QCoreApplication>
#include <QHashFunctions>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace kit {

namespace {

struct Store {
    QMutex lock;
    QCache<MeasureCache::Key, QSizeF> sizes{MeasureCache::kCapacity};
    QCache<MeasureCache::Key, std::shared_ptr<const LaidOutText>> layouts{MeasureCache::kLayoutCapacity};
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

std::shared_ptr<const LaidOutText>
MeasureCache::layoutFor(Key key, int lines, const std::function<std::shared_ptr<const LaidOutText>()>& layOut)
{
    // A layout draws with the font engines of the thread that made it.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return layOut();
    key.height = 0;
    Store& s = store();
    {
        QMutexLocker locked(&s.lock);
        if (const auto* kept = s.layouts.object(key); kept && (*kept)->holds(lines))
            return *kept;
    }
    auto made = layOut();
    QMutexLocker locked(&s.lock);
    s.layouts.insert(key, new std::shared_ptr<const LaidOutText>(made));
    return made;
}

int MeasureCache::count()
{
    QMutexLocker locked(&store().lock);
    return int(store().sizes.count());
}

int MeasureCache::layoutCount()
{
    QMutexLocker locked(&store().lock);
    return int(store().layouts.count());
}

void MeasureCache::clear()
{
    QMutexLocker locked(&store().lock);
    store().sizes.clear();
    store().layouts.clear();
}

} // namespace kit
