#pragma once
// Posts of realistic length for the list benchmark and the list snapshot: Chinese texts of 10 to
// 140 characters, emoticons and colour emoji, quoted posts, pictures and avatars at loopback
// addresses under `pictureBase` ("/avatar/N.png", "/thumb/N.png", "/quoted/N.png").
#include <QList>
#include <QString>
#include <QVariantMap>

QList<QVariantMap> makeListFixture(int count, const QString& pictureBase = QStringLiteral("http://127.0.0.1:9"));
// The picture addresses the fixture uses (for priming a cache with stand-in pictures).
QStringList listFixturePictureURLs(int count, const QString& pictureBase = QStringLiteral("http://127.0.0.1:9"));
