#pragma once

// The superuser acting as an ordinary user, for tests of what such a user may do with files: while it lives, the
// effective user and group are nobody's (the real ones stay root, so that the superuser can come back). Made by an
// ordinary user, it changes nothing: that user is ordinary already.

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

class ActingAsNobody {
public:
    static constexpr uid_t kUser = 65534;
    static constexpr gid_t kGroup = 65534;

    ActingAsNobody() : root_(::geteuid() == 0) {
        if (!root_) return;
        // The group first: once the user is nobody, it may not change its group.
        EXPECT_EQ(::setegid(kGroup), 0);
        EXPECT_EQ(::seteuid(kUser), 0);
    }
    ~ActingAsNobody() {
        if (!root_) return;
        EXPECT_EQ(::seteuid(0), 0);
        EXPECT_EQ(::setegid(0), 0);
    }
    ActingAsNobody(const ActingAsNobody&) = delete;
    ActingAsNobody& operator=(const ActingAsNobody&) = delete;

    // Whether the user acting now reaches `path` (may search every folder on its way): a temporary folder only root
    // may enter (TMPDIR of mode 700) keeps nobody out. Asked as the effective user: QFileInfo::exists asks as the real
    // one, which is still root.
    static bool Reaches(const QString& path) {
        return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), F_OK, AT_EACCESS) == 0;
    }

private:
    bool root_;
};
