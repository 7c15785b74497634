// A file or folder that nobody may change for the length of one test, the
// test's user root included: the immutable attribute (chattr +i), which
// root's permission bypass does not pass. Taken off again when the object
// goes. Needs a file system that keeps the attribute and the right to set it
// (CAP_LINUX_IMMUTABLE); IsSet tells whether it was set, and Why why not.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

class ReadOnlyPath {
public:
    explicit ReadOnlyPath(std::string strPath) : m_strPath(std::move(strPath)) {
        m_bSet = SetImmutable(true);
    }
    ~ReadOnlyPath() {
        if (m_bSet)
            SetImmutable(false);
    }
    ReadOnlyPath(const ReadOnlyPath&) = delete;
    ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;

    bool IsSet() const { return m_bSet; }
    const std::string& Why() const { return m_strWhy; }

private:
    bool SetImmutable(bool bOn) {
        const int fd = open(m_strPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return Fail("open");
        int nFlags = 0;
        bool bOk = ioctl(fd, FS_IOC_GETFLAGS, &nFlags) == 0;
        if (bOk) {
            nFlags = bOn ? nFlags | FS_IMMUTABLE_FL : nFlags & ~FS_IMMUTABLE_FL;
            bOk = ioctl(fd, FS_IOC_SETFLAGS, &nFlags) == 0;
        }
        if (!bOk)
            Fail("chattr");
        close(fd);
        return bOk;
    }
    bool Fail(const char* pszWhat) {
        m_strWhy = std::string(pszWhat) + " " + m_strPath + ": " + std::strerror(errno);
        return false;
    }

    std::string m_strPath;
    bool m_bSet = false;
    std::string m_strWhy;
};
