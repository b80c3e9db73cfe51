#pragma once
// Where the application keeps its files. Follows the desktop's conventions (XDG variables
// respected, so tests point XDG_DATA_HOME / XDG_CACHE_HOME / XDG_CONFIG_HOME at temporary folders).
#include <QString>

namespace kit::Folders {

// The documents folder: <data home>/<application folder>/Documents (created on first use).
QString documents();
// The caches folder: <cache home>/<application folder> (created on first use).
QString caches();
// The settings folder: <config home>/<application folder> (created on first use).
QString config();
// The folder of the application's resources: the application's variable RESOURCES when set, else "resources"
// beside the executable's folder (<build>/resources for <build>/bin/x), else the installed share folder.
QString resources();
// Full path of resource `name` with optional `type` extension ("pop", "wav"), or an empty
// string when there is no such file.
QString pathForResource(const QString& name, const QString& type = QString());

} // namespace kit::Folders
