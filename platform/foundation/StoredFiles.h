#pragma once
// Stored files that cannot be read. Such a file is moved aside, never overwritten: it keeps its
// bytes under a new name beside it, the reader starts from its defaults, and the application is
// told once (a notification, and a log line), so it can say so to the user.
#include <QString>

namespace kit::StoredFiles {

// Posted once per file and run with a QVariantMap: "path" (the file's name) and "keptAs" (where
// its bytes are now; empty when it could not be moved).
inline const QString kSetAsideNotification = QStringLiteral("kitStoredFileSetAside");

// Moves `path` to "<path>.unreadable-<date and time>" (with "-2", "-3", ... when that is taken),
// logs `why`, posts the notification. The new path, or empty when it could not be moved (the
// reader then leaves the file alone as well).
QString setAside(const QString& path, const QString& why);

} // namespace kit::StoredFiles
