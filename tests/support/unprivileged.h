#pragma once

// File permissions mean nothing to root, and the tests often run as root. A check of how the
// program meets a file it may not read or a folder it may not write runs here as an ordinary
// user: in a child process that gives up root (becoming "nobody") before it looks at any file.

#include <cerrno>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs check without root's rights and returns what it returned: empty when all was as
// expected, else what was not. None when the test cannot run without those rights (root that
// cannot give them up). folder, which check works in, is given to the unprivileged user.
inline std::optional<std::string> RunUnprivileged(const std::string& folder,
                                                  const std::function<std::string()>& check)
{
    if (::geteuid() != 0)
        return check();

    const passwd* nobody = ::getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    if (::chown(folder.c_str(), uid, gid) != 0)
        return std::nullopt;

    int report[2];
    if (::pipe(report) != 0)
        return std::nullopt;
    std::fflush(nullptr); // or the child would print what is buffered once more
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(report[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 ||
            ::geteuid() == 0)
            ::_exit(2);
        const std::string failure = check();
        std::size_t done = 0;
        while (done < failure.size()) {
            const ssize_t n = ::write(report[1], failure.data() + done, failure.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        std::fflush(nullptr);
        ::_exit(0);
    }
    ::close(report[1]);
    std::string failure;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(report[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        failure.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(report[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
        return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the unprivileged check did not end normally";
    return failure;
}
