#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

namespace {
const char* const kChildVariable = "CORVANE_TEST_PRIVATE_MOUNTS";

QString fillerPath(const QString& folder) { return folder + QStringLiteral("/.filler"); }
} // namespace

bool inPrivateMounts() { return qEnvironmentVariableIsSet(kChildVariable); }

void rerunInPrivateMounts()
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (geteuid() != 0 || unshare.isEmpty())
        GTEST_SKIP() << "a full disk needs a tmpfs in a private mount namespace: run as root with unshare(1)";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(unshare, {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"), self,
                          QStringLiteral("--gtest_filter=%1.%2")
                              .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    const bool ended = child.waitForFinished(240000);
    const QString output = QString::fromUtf8(child.readAll());
    if (!ended) {
        child.kill();
        child.waitForFinished();
        FAIL() << "the test did not end in its private mount namespace:\n" << output.toStdString();
    }
    if (output.contains(QStringLiteral("unshare failed")) || output.contains(QStringLiteral("cannot mount a tmpfs")))
        GTEST_SKIP() << "no tmpfs could be mounted here:\n" << output.toStdString();
    EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << "in its private mount namespace:\n"
        << output.toStdString();
}

SmallDisk::SmallDisk(const QString& folder, int kib) : m_folder(folder)
{
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(kib) + "k";
    m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
    // The parent reads this as a skip: the machine cannot give the test a full disk.
    if (!m_mounted)
        ADD_FAILURE() << "cannot mount a tmpfs on " << folder.toStdString() << ": " << std::strerror(errno);
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

void SmallDisk::fill()
{
    const int fd = ::open(QFile::encodeName(fillerPath(m_folder)).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const QByteArray block(4096, 'x');
    // Whole blocks first, then single bytes into what is left of the last one.
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    while (::write(fd, block.constData(), 1) > 0) {
    }
    ::close(fd);
}

void SmallDisk::unfill() { QFile::remove(fillerPath(m_folder)); }

} // namespace testsupport
