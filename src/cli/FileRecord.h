#pragma once

#include "IconSource.h"
#include "PictureHashes.h"

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

namespace emblo {

// What a record of list --jsonl holds beyond list --json's object of a file.
struct RecordExtras {
    // The file's "size", and "main" on the icon a file manager shows (the first group).
    bool jsonLines = false;
    // Each image's "sha256" and "dhash", one for each picture in the icons' order; none
    // for a picture whose bytes could not be read.
    const std::vector<PictureHashes>* hashes = nullptr;
};

// The JSON object of one listed file, compact: its name, kind and icons, each with its
// name, type, language and images, and what extras adds. One place for the fields of
// list --json and --jsonl.
QByteArray fileRecord(const IconFile& file, const RecordExtras& extras);

// The object of a file that could not be read: its name, the error and, where known, its size.
QByteArray failureRecord(const QString& path, const QString& error, std::optional<int64_t> size);

} // namespace emblo
