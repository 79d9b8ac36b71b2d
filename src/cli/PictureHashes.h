#pragma once

#include "icons/IconImage.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace emblo {

// What --hashes gives one picture.
struct PictureHashes {
    QString sha256; // hex; empty when the picture's bytes could not be read
    bool decoded = false; // false: no difference hash is given (bytes unread, budget spent)
    std::optional<uint64_t> dhash; // with decoded: nullopt for a picture that does not decode
};

// The hashes of one file's pictures, in their order, decoded within one budget for the
// file, so that a small file naming huge pictures cannot make the listing decode without
// end. The work is shared with the batch's idle jobs (shareWork), and what the budget
// leaves out follows the pictures' order, whatever the threads do. Problems are added in
// the pictures' order; an exception a decoding throws is thrown again here.
std::vector<PictureHashes> hashPictures(const std::vector<const TIconImage*>& pictures, const QString& path,
    uint64_t fileSize, QStringList& problems);

} // namespace emblo
