#pragma once
// Reads the companion service's XML replies (libxml2 in recover mode, no network access).
#include <QByteArray>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

class MyNetEngineParser {
public:
    // One dictionary per item element (every child's untrimmed own text under its name, plus
    // "item_index"); nullopt when the reply holds no item element.
    static std::optional<QVariantList> parseItems(const QByteArray& data);
    // The children with own text of the first ret element; nullopt when there is none.
    static std::optional<QVariantMap> parseGeneralInfo(const QByteArray& data);
};
