#include "Localization.h"

#include <utility>

namespace kit {

namespace {
QHash<QString, QString>& table()
{
    static QHash<QString, QString> entries;
    return entries;
}
} // namespace

QString localizedString(const QString& text) { return table().value(text, text); }

void setLocalizationTable(QHash<QString, QString> entries) { table() = std::move(entries); }

} // namespace kit
