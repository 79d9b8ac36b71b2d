#pragma once

#include "icons/AdvancedIcon.h"
#include "library/IconLibrary.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <gtest/gtest.h>
#include <vector>

#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace emblo::test {

// Entry bytes of an image `size` bytes long, filled with `fill`; its Info says
// width x width at `bits` bits per pixel.
inline std::unique_ptr<TIconImage> rawImage(uint32_t size, char fill, uint8_t width = 32, uint16_t bits = 4)
{
    TIconImageInfo info;
    info.Width = info.Height = width;
    info.ColorCount = bits == 4 ? 16 : 0;
    info.Planes = 1;
    info.BitCount = bits;
    info.BytesInRes = size;
    return std::make_unique<TIconImage>(info, QByteArray(qsizetype(size), fill));
}

// A real 32x32 picture at 4 bits per pixel: 40 + 64 + 512 + 128 = 744 bytes.
inline std::unique_ptr<TIconImage> picture32x32x4()
{
    QByteArray data(744, '\0');
    auto put = [&](int at, uint32_t v) { qToLittleEndian(v, data.data() + at); };
    put(0, 40);
    put(4, 32);
    put(8, 64);
    qToLittleEndian(uint16_t(1), data.data() + 12);
    qToLittleEndian(uint16_t(4), data.data() + 14);
    put(20, 512);
    put(32, 16);
    for (int i = 40 + 64; i < 40 + 64 + 512; ++i)
        data[i] = char(0x12);
    TIconImageInfo info { 32, 32, 16, 0, 1, 4, 744 };
    return std::make_unique<TIconImage>(info, data);
}

inline std::unique_ptr<TAdvancedIcon> iconOf(std::vector<std::unique_ptr<TIconImage>> images)
{
    auto icon = std::make_unique<TAdvancedIcon>();
    for (auto& image : images)
        icon->Images().Add(std::move(image));
    return icon;
}

inline std::vector<std::unique_ptr<TIconImage>> images(std::unique_ptr<TIconImage> a)
{
    std::vector<std::unique_ptr<TIconImage>> list;
    list.push_back(std::move(a));
    return list;
}

inline QStringList iconNames(const TIconList& icons)
{
    QStringList names;
    for (int i = 0; i < icons.Count(); ++i)
        names << icons.Name(i);
    return names;
}

inline uint16_t le16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<uint16_t>(bytes.constData() + at);
}

// Runs an icoutils program with an argument list (never through a shell) and
// gives its standard output; fails the test when it cannot run or fails.
inline QByteArray runTool(const QString& program, const QStringList& arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is not installed (scripts/setup.sh installs icoutils)";
        return {};
    }
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

} // namespace emblo::test
