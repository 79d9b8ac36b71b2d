#pragma once

#include <QByteArray>
#include <QString>

namespace emblo {

class TBitmap;

// The GIF bytes of a picture: colours reduced to the 216-colour cube, the table ordered by
// pixel count (most frequent first). With transparent, the colour of the bottom-left pixel
// becomes transparent and the file is "GIF89a" with a graphic control extension; otherwise
// it is "GIF87a" without one. Throws EInvalidGraphic for an empty picture.
QByteArray EncodeGif(const TBitmap& picture, bool transparent);

// EncodeGif written to fileName, replacing it atomically (EFCreateError on failure).
void SaveAsGif(const TBitmap& picture, const QString& fileName, bool transparent);

// The name a GIF export is written under: the last dot of the last path component and what
// follows it become ".gif"; a name without such a dot gets ".gif" appended.
QString GifFileName(const QString& fileName);

} // namespace emblo
