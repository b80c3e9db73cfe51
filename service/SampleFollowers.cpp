#include "SampleFollowers.h"

#include "Pictures.h"

namespace service {

int addSampleFollowers(Store& store, qint64 accountId, int count, qint64 now, qint64 firstId)
{
    const qint64 missing = count - store.followersCount(accountId);
    if (missing <= 0 || !store.user(accountId))
        return 0;
    // A few pictures shared by all of them: making one per account would take longer than the rest.
    constexpr int kAvatars = 8;
    AvatarPair avatars[kAvatars];
    for (int i = 0; i < kAvatars; ++i)
        avatars[i] = sampleAvatar(quint32(7001 + i));
    int added = 0;
    store.db().transaction([&] {
        for (qint64 id = firstId; added < missing; ++id) {
            if (store.user(id))
                continue;
            NewUser user;
            user.id = id;
            user.profile = User{id,
                                QStringLiteral("粉丝%1").arg(id - firstId + 1, 4, 10, QLatin1Char('0')),
                                QStringLiteral("北京"),
                                QStringLiteral("关注了你。"),
                                QString(),
                                id % 2 ? QStringLiteral("f") : QStringLiteral("m"),
                                false,
                                now - 86400 * (1 + id % 300)};
            store.addUser(user);
            const AvatarPair& avatar = avatars[id % kAvatars];
            store.setAvatar(id, avatar.large, avatar.small);
            // The newest first in the followers list: earlier accounts followed earlier.
            store.follow(id, accountId, now - 7200 - (missing - added) * 60);
            ++added;
        }
    });
    return added;
}

} // namespace service
