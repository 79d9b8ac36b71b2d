#pragma once

#include "platform/IcnsFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace emblo {

// The pictures of an .icns file's members, each as PNG bytes: PNG members as they are,
// ARGB members (ic04, ic05) and 24-bit members with their 8-bit masks (is32 with s8mk,
// il32 with l8mk, ih32 with h8mk, it32 with t8mk) decoded from Apple's PackBits variant.
struct IcnsPicture {
    QByteArray type;
    int pixels = 0; // width and height the type stands for
    QByteArray png;
};

struct IcnsPictures {
    std::vector<IcnsPicture> pictures; // in the file's order
    // Each member that holds a picture but cannot be decoded (JPEG 2000, damaged data),
    // as a sentence naming the file, the member and why it was skipped.
    QStringList problems;
};

IcnsPictures decodeIcnsPictures(const std::vector<IcnsMember>& members, const QString& name);

// Apple's run-length coding: a byte n below 0x80 is followed by n + 1 literal bytes;
// one of 0x80 or more by one byte repeated n - 0x80 + 3 times. Decodes exactly
// `count` bytes from the data, or nothing when it is cut short or overruns.
std::optional<QByteArray> unpackIcnsRuns(const QByteArray& data, qsizetype from, qsizetype count);

} // namespace emblo
