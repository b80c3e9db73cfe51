#pragma once
// Posts of realistic length for the list benchmark and the list snapshot: Chinese texts of 10 to
// 140 characters, emoticons, quoted posts, pictures and avatars at loopback addresses.
#include <QList>
#include <QString>
#include <QVariantMap>

QList<QVariantMap> makeListFixture(int count);
// The picture addresses the fixture uses (for priming a cache with stand-in pictures).
QStringList listFixturePictureURLs(int count);
