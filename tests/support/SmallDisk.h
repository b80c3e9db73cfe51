#pragma once
// A real full disk for tests: a small tmpfs mounted in a private mount namespace. The test runs
// itself again, alone, in a child process under `unshare -m` (as root, as CI runs), where
// mounting touches nothing outside; elsewhere it is skipped with the reason.
//
//   TEST(Suite, Name) {
//       if (!testsupport::inPrivateMounts())
//           return testsupport::rerunInPrivateMounts();
//       testsupport::SmallDisk disk(folder);
//       ... write the old file; disk.fill(); try to write; check ...
//   }
#include <QString>

namespace testsupport {

// Whether this process is such a child.
bool inPrivateMounts();
// Runs the current test in the child and takes over its outcome (failure, skip or pass).
void rerunInPrivateMounts();

class SmallDisk {
public:
    // Mounts a tmpfs of `kib` KiB on `folder` (made when missing; what was in it is hidden while
    // mounted). When the mount fails the child fails, which its parent reports as a skip.
    explicit SmallDisk(const QString& folder, int kib = 64);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    // Takes every free byte with a filler file, so the next write of any size finds no space.
    void fill();
    // Frees the filler again.
    void unfill();

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace testsupport
