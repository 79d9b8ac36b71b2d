#pragma once

#include "IconSource.h"

#include <QJsonObject>

namespace emblo {

// What list --jsonl adds to list --json's object of a file: "size", each icon's "type"
// and "main" (the first group, the one a file manager shows), and with hashes each
// image's "sha256" and "dhash". A picture that cannot be hashed is noted in problems and
// its hashes left out.
QJsonObject jsonLinesRecord(QJsonObject listed, const IconFile& file, bool hashes, QStringList& problems);

// The record of a file that could not be read: its name, its size when it has one, the error.
QJsonObject jsonLinesFailure(const QString& path, const QString& error);

} // namespace emblo
