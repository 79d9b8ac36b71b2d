/*
 * Builds fixture paths and turns files and pictures into bytes, recording a test failure rather
 * than throwing when that goes wrong.
 */
#include "TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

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
        // ADD_FAILURE does not end the test, so the caller goes on with empty bytes.
        return {};
    }
    return file.readAll();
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
