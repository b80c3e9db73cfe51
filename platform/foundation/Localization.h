#pragma once
// The application's localisation table: a text is looked up by itself and comes back unchanged
// when the table has no entry. The application ships no table, so by default every lookup is the
// identity; a table can be installed (a translation, or a test).
#include <QHash>
#include <QString>

namespace kit {

QString localizedString(const QString& text);

// Replaces the table; an empty table restores the identity lookup.
void setLocalizationTable(QHash<QString, QString> table);

} // namespace kit
