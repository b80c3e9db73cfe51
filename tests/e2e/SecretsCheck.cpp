#include "SecretsCheck.h"

#include "AppSession.h"
#include "TempHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMutex>
#include <QSet>

#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace e2e {

namespace {

// Copies everything written to file descriptor 2 while passing it on to where it went before.
class StderrTee {
public:
    // When no pipe can be made, m_original stays -1, and finish() then returns empty without
    // joining a thread that was never started.
    bool start()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        std::fflush(stderr);
        // The duplicate keeps the old destination reachable: the reader writes to it and finish()
        // restores it. Closing fds[1] afterwards leaves descriptor 2 as this process's one write
        // end.
        m_original = ::dup(2);
        ::dup2(fds[1], 2);
        ::close(fds[1]);
        m_reader = std::thread([this, in = fds[0]] {
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(in, buffer, sizeof buffer)) > 0) {
                {
                    QMutexLocker lock(&m_mutex);
                    m_copy.append(buffer, n);
                }
                ssize_t done = 0;
                // write() may take fewer bytes than asked: after 1000 of 4096 the next call starts
                // at byte 1000. An error drops the rest of this chunk from the pass-through, but
                // the copy already has it.
                while (done < n) {
                    const ssize_t w = ::write(m_original, buffer + done, size_t(n - done));
                    if (w <= 0)
                        break;
                    done += w;
                }
            }
            ::close(in);
        });
        return true;
    }
    // Puts stderr back and returns what passed through.
    QByteArray finish()
    {
        if (m_original < 0)
            return {};
        std::fflush(stderr);
        ::dup2(m_original, 2); // closes the pipe's last write end: the reader sees its end
        // The join comes before m_original is closed, because the reader still writes to it while
        // draining the pipe.
        m_reader.join();
        ::close(m_original);
        m_original = -1;
        QMutexLocker lock(&m_mutex);
        return m_copy;
    }

private:
    int m_original = -1;
    std::thread m_reader;
    QMutex m_mutex;
    QByteArray m_copy;
};

// Every pair the stand-in issued to a login, from its database (the channels' pairs are the
// stand-in's own sample data, handed out for reading).
QList<QByteArray> issuedTokens()
{
    QList<QByteArray> values; // token, secret, token, secret, ...
    sqlite3* db = nullptr;
    const QByteArray path = QDir(service().dataDir()).filePath(QStringLiteral("service.sqlite")).toUtf8();
    // SQLite usually hands back a handle even when opening fails; the message is read from it and
    // it still has to be closed.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot read the stand-in's tokens: " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return values;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT token, secret FROM tokens WHERE token NOT IN (SELECT token FROM channels)", -1,
                           &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Even indexes hold tokens and odd ones secrets, and TearDown() labels them by that
            // parity. A NULL column becomes an empty entry, which keeps the parity and is skipped
            // in the search.
            for (int column : {0, 1})
                values << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, column)));
        }
    } else {
        ADD_FAILURE() << "cannot read the stand-in's tokens: " << sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return values;
}

class SecretsCheck : public ::testing::Environment {
public:
    void SetUp() override { m_teeing = m_tee.start(); }

    void TearDown() override
    {
        const QByteArray printed = m_tee.finish();
        EXPECT_TRUE(m_teeing) << "stderr was not captured";

        QList<QPair<const char*, QByteArray>> secrets;
        const QList<QByteArray> tokens = issuedTokens();
        EXPECT_FALSE(tokens.isEmpty()) << "no login happened, so nothing was checked";
        for (qsizetype i = 0; i < tokens.size(); ++i)
            secrets.append({i % 2 ? "a token secret" : "an access token", tokens[i]});
        for (const char* password : {servicetest::kDemoPassword, servicetest::kFriendPassword, "wrong-password"})
            secrets.append({"a password", QByteArray(password)});

        QList<QPair<QString, QByteArray>> places{{QStringLiteral("the program's stderr"), printed},
                                                 {QStringLiteral("the stand-in's output"), service().output()}};
        // Without QDir::Hidden, dot files and the contents of dot directories would be left out.
        QDirIterator it(testsupport::tempHome().path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly)) {
                places.append({file.fileName(), file.readAll()});
                ++files;
            }
        }
        EXPECT_GT(files, 0) << "the run wrote no file";
        for (const auto& [place, bytes] : places) {
            // One report per kind and place: ten tokens in one log give one failure.
            QSet<QByteArray> found;
            for (const auto& [kind, secret] : secrets) {
                if (!secret.isEmpty() && bytes.contains(secret) && !found.contains(kind)) {
                    found.insert(kind);
                    ADD_FAILURE() << kind << " of the run is in " << place.toStdString();
                }
            }
        }
    }

private:
    StderrTee m_tee;
    bool m_teeing = false;
};

} // namespace

// googletest owns the environment from here on and deletes it.
void addSecretsCheck() { ::testing::AddGlobalTestEnvironment(new SecretsCheck); }

} // namespace e2e
