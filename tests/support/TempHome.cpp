/*
 * Joins the contents of all files below the temporary home, hidden ones included, skipping any
 * that cannot be opened.
 */
#include "TempHome.h"

#include <QDirIterator>
#include <QFile>

namespace testsupport {

QByteArray allFileBytes()
{
    QByteArray all;
    QDirIterator it(tempHome().path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

} // namespace testsupport
