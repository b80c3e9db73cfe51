#pragma once
// Writing a stored file so that it appears whole or not at all. The bytes go to a temporary file
// beside it; only when every write, the flush to the device and the close succeeded does the
// temporary take the file's name. On any error the temporary goes and the old file stays as it
// was, so a full disk never empties a file and never reports success.
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>

namespace kit {

class AtomicFile {
public:
    enum class Mode {
        Replace,   // the new file takes the place of an existing one
        CreateNew, // never replaces: a file under the name, even one that appeared after open(), wins
    };
    enum class Result { Written, Exists, Failed };

    explicit AtomicFile(QString path, Mode mode = Mode::Replace);
    // An uncommitted write is cancelled.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Starts the temporary file. Without `permissions` a replaced file keeps its own, and a new
    // one gets the usual ones for new files (the umask applied).
    bool open(std::optional<QFileDevice::Permissions> permissions = std::nullopt);
    // False when not every byte reached the file; the write then can only be cancelled.
    bool write(const QByteArray& bytes);
    // Flushes to the device and, when all went well, gives the file its name.
    Result commit();
    void cancel();

    // What went wrong, for the log.
    QString errorString() const { return m_error; }

    // open, write and commit in one; `error` (when given) says what went wrong.
    static Result writeFile(const QString& path, const QByteArray& bytes, Mode mode = Mode::Replace,
                            QString* error = nullptr,
                            std::optional<QFileDevice::Permissions> permissions = std::nullopt);

    // Renames `from` to `to` unless a file has that name (EEXIST then, and nothing moves): the
    // rename itself refuses, so no earlier look can be outrun. 0, or the error number.
    static int renameWithoutReplacing(const QString& from, const QString& to);

private:
    bool fail(const QString& what, int error);

    QString m_path;
    Mode m_mode;
    QString m_temporary;
    int m_fd = -1;
    bool m_failed = false;
    QString m_error;
};

} // namespace kit
