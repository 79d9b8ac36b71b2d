/*
 * Builds fixture paths, reads and rewrites files, and encodes pictures for the tests. Problems are
 * recorded with GoogleTest's non-fatal checks, so a helper still returns and its caller goes on,
 * with empty or partial data.
 */
#include "TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace emblo::test {

QString fixturePath(const QString& relative)
{
    return QStringLiteral(EMBLO_FIXTURES_DIR "/") + relative;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

void touchLater(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status { };
    if (::stat(name.constData(), &status) != 0) {
        ADD_FAILURE() << "cannot find " << path.toStdString();
        return;
    }
    // The access time is left alone. The new time counts from the file's own stamp, not from the
    // clock, so two calls move it two hours.
    struct timespec times[2] = { { 0, UTIME_OMIT }, status.st_mtim };
    times[1].tv_sec += 3600;
    if (::utimensat(AT_FDCWD, name.constData(), times, 0) != 0)
        ADD_FAILURE() << "cannot set the modification time of " << path.toStdString();
}

void writeInPlace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) { // truncates, keeps the inode
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    // Closed first, because bytes flushed after the touch would set the modification time back to
    // now.
    file.close();
    touchLater(path);
}

QByteArray pngBytes(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, "PNG")) << "cannot encode a PNG picture";
    return bytes;
}

} // namespace emblo::test
