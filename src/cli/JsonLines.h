#pragma once

#include "IconSource.h"

#include <QByteArray>
#include <QStringList>

namespace emblo {

// The record list --jsonl gives a file: list --json's object with "size", "main" on
// the first group (the one a file manager shows), and with hashes each image's "sha256"
// and "dhash". A picture that cannot be hashed is noted in problems and its hashes left out.
QByteArray jsonLinesRecord(const IconFile& file, bool hashes, QStringList& problems);

// The record of a file that could not be read: its name, its size when it has one, the error.
QByteArray jsonLinesFailure(const QString& path, const QString& error);

} // namespace emblo
