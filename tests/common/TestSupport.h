#pragma once

#include <QByteArray>
#include <QString>

namespace emblo::test {

// Path of a file under tests/fixtures.
QString fixturePath(const QString& relative);

// Whole content of a file; fails the calling test when it cannot be read.
QByteArray readFile(const QString& path);

} // namespace emblo::test
