#include "FuzzSupport.h"

#include "platform/ByteReader.h"
#include "platform/IconHandle.h"
#include "platform/Streams.h"

#include <QDir>
#include <QGuiApplication>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace emblo::fuzz {

bool PixelBudget::take(const QByteArray& head)
{
    const QSize claimed = IconHandle::claimedSize(byteSpan(head));
    left_ -= int64_t(claimed.width()) * claimed.height();
    return left_ >= 0;
}

namespace {

    void quietMessages(QtMsgType, const QMessageLogContext&, const QString&) { }

    // Kept for the whole run (never destroyed), so the clean-up at exit can still use it.
    const QString& privateFolder()
    {
        static const QString& folder = *new QString([] {
            const QString base
                = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
            const QString path = QStringLiteral("%1/emblo-fuzz-%2").arg(base).arg(::getpid());
            QDir().mkpath(path);
            std::atexit([] { QDir(privateFolder()).removeRecursively(); });
            return path;
        }());
        return folder;
    }

} // namespace

void initialise()
{
    // Never destroyed: the fuzzer ends the process with exit(), and Qt's teardown
    // from a static destructor runs after parts of Qt are already gone.
    static QGuiApplication* app = nullptr;
    if (app)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    static int argc = 1;
    static char name[] = "emblo-fuzz";
    static char* argv[] = { name, nullptr };
    app = new QGuiApplication(argc, argv);
}

QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

QString writeInput(const QByteArray& bytes, const QString& suffix)
{
    const QString path = scratchPath(QStringLiteral("input") + suffix);
    SaveBytesAtomically(path, bytes);
    return path;
}

QString scratchPath(const QString& name)
{
    return privateFolder() + u'/' + name;
}

void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace emblo::fuzz
