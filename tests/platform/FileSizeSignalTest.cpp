#include "platform/FileSizeSignal.h"
#include "platform/Streams.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace emblo {
namespace {

    // In a child whose SIGXFSZ is at its default, as a shell's ulimit -f leaves it, a
    // save beyond the limit ends the process; after ignoreFileSizeSignal (which both
    // programs call at start) the same save fails with its message instead.
    int saveBeyondTheLimit(const QString& path, bool ignore)
    {
        const pid_t child = fork();
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit small { 4096, 4096 };
            setrlimit(RLIMIT_FSIZE, &small);
            if (ignore)
                ignoreFileSizeSignal();
            try {
                SaveBytesAtomically(path, QByteArray(100000, 'x'));
            } catch (const EFCreateError& error) {
                _exit(error.message()
                            == QStringLiteral("Cannot create file %1: it would be larger than the system "
                                              "allows a file to be.")
                                   .arg(path)
                        ? 42
                        : 1);
            }
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
    }

    TEST(FileSizeSignal, IgnoredTheSaveFailsWithItsMessageInsteadOfEndingTheProcess)
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("big"));
        EXPECT_EQ(saveBeyondTheLimit(path, false), -SIGXFSZ);
        EXPECT_EQ(saveBeyondTheLimit(path, true), 42);
        EXPECT_FALSE(QFile::exists(path));
    }

} // namespace
} // namespace emblo
