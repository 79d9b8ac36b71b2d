#include "TestSupport.h"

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
        return {};
    }
    return file.readAll();
}

} // namespace emblo::test
