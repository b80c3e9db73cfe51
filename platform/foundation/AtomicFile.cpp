#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kit {

namespace {

mode_t modeOf(QFileDevice::Permissions p)
{
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH},
    };
    for (const auto& [permission, bit] : bits)
        if (p.testFlag(permission))
            mode |= bit;
    return mode;
}

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

} // namespace

int AtomicFile::renameWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = encoded(from);
    const QByteArray target = encoded(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that rename: a hard link is as exclusive.
    if (::link(source.constData(), target.constData()) != 0)
        return errno;
    ::unlink(source.constData());
    return 0;
}

AtomicFile::AtomicFile(QString path, Mode mode) : m_path(std::move(path)), m_mode(mode) {}

AtomicFile::~AtomicFile() { cancel(); }

bool AtomicFile::fail(const QString& what, int error)
{
    m_failed = true;
    m_error = QStringLiteral("%1 %2: %3").arg(what, m_path, QString::fromLocal8Bit(std::strerror(error)));
    return false;
}

bool AtomicFile::open(std::optional<QFileDevice::Permissions> permissions)
{
    cancel();
    m_failed = false;
    m_error.clear();
    // A link stays a link: the file it names is the one replaced, as writing in place would.
    if (m_mode == Mode::Replace)
        for (int depth = 0; depth < 40 && QFileInfo(m_path).isSymLink(); ++depth)
            m_path = QFileInfo(m_path).symLinkTarget();
    const QFileInfo target(m_path);
    const QString stem = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".");
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        const QString candidate =
            stem + QString::number(QRandomGenerator::global()->generate(), 36) + QStringLiteral(".tmp");
        m_fd = ::open(encoded(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            m_temporary = candidate;
        else if (errno != EEXIST)
            return fail(QStringLiteral("cannot create a file beside"), errno);
    }
    if (m_fd < 0)
        return fail(QStringLiteral("cannot create a file beside"), EEXIST);
    // A replaced file keeps its permissions, as it would when written in place.
    struct stat old {};
    mode_t mode = 0;
    bool setMode = false;
    if (permissions) {
        mode = modeOf(*permissions);
        setMode = true;
    } else if (m_mode == Mode::Replace && ::stat(encoded(m_path).constData(), &old) == 0) {
        mode = old.st_mode & 07777;
        setMode = true;
    }
    if (setMode && ::fchmod(m_fd, mode) != 0)
        return fail(QStringLiteral("cannot set the permissions of a file for"), errno);
    return true;
}

bool AtomicFile::write(const QByteArray& bytes)
{
    if (m_fd < 0 || m_failed)
        return false;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(QStringLiteral("cannot write"), n < 0 ? errno : ENOSPC);
        data += n;
        left -= n;
    }
    return true;
}

AtomicFile::Result AtomicFile::commit()
{
    if (m_fd < 0 || m_failed) {
        cancel();
        return Result::Failed;
    }
    // The device's own errors (no space left, a lost disk) show here at the latest; a file
    // system that cannot sync says EINVAL, which is no error of the data.
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        fail(QStringLiteral("cannot flush"), errno);
    if (::close(m_fd) != 0 && !m_failed)
        fail(QStringLiteral("cannot close"), errno);
    m_fd = -1;
    if (m_failed) {
        cancel();
        return Result::Failed;
    }
    if (m_mode == Mode::Replace) {
        if (::rename(encoded(m_temporary).constData(), encoded(m_path).constData()) != 0) {
            fail(QStringLiteral("cannot rename a file to"), errno);
            cancel();
            return Result::Failed;
        }
        m_temporary.clear();
        return Result::Written;
    }
    // Never over a file: the rename itself refuses an existing name, so one that appeared after
    // any earlier look is kept.
    if (const int error = renameWithoutReplacing(m_temporary, m_path)) {
        fail(error == EEXIST ? QStringLiteral("a file already has the name")
                             : QStringLiteral("cannot rename a file to"),
             error);
        cancel();
        return error == EEXIST ? Result::Exists : Result::Failed;
    }
    m_temporary.clear();
    return Result::Written;
}

void AtomicFile::cancel()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(encoded(m_temporary).constData());
        m_temporary.clear();
    }
}

AtomicFile::Result AtomicFile::writeFile(const QString& path, const QByteArray& bytes, Mode mode, QString* error,
                                         std::optional<QFileDevice::Permissions> permissions)
{
    AtomicFile file(path, mode);
    Result result = Result::Failed;
    if (file.open(permissions) && file.write(bytes))
        result = file.commit();
    else
        file.cancel();
    if (error)
        *error = file.errorString();
    return result;
}

} // namespace kit
