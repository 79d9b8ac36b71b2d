#pragma once

#include "editor/EditorPicture.h"

#include <QImage>
#include <QString>
#include <memory>
#include <vector>

namespace emblo {

class TIconImage;

// Pictures of any size and kind in and out of files, for the editor's own commands
// beyond the 32 x 32 picture (New Image, Open Image, Save Image As, the library's images).

// One picture a file offers: how it looks (transparent pixels transparent), what it is
// ("48×48 · 32-bit") and the picture the editor would hold.
struct PictureChoice {
    QImage shown;
    QString text;
    EditorPicture picture;
};

// The pictures of an .ico or .cur file (one per image), a .png or a .bmp file (one).
// 32-bit and PNG images come as true colour, the others as palette pictures in their own
// colour table. Throws Exception saying why the file holds none the editor takes, and
// EFOpenError when it cannot be read.
std::vector<PictureChoice> ReadPictureChoices(const QString& fileName);

// The editor's picture of an icon image; nullopt when it does not decode or is larger
// than the editor takes.
std::optional<EditorPicture> PictureOfIconImage(const TIconImage& image);

// The picture as an icon image of its own size and kind: 32-bit (PNG when a side is 256)
// for true colour; for a palette picture the bottom-left colour turns transparent and the
// colours keep its table, or, for one without a table, 8 bits (hiresIconMode) or 4.
std::unique_ptr<TIconImage> IconImageOfPicture(const EditorPicture& picture, bool hiresIconMode);

// The picture as the file shows it: alpha for true colour, the bottom-left colour
// transparent for a palette picture.
QImage PictureAsShown(const EditorPicture& picture);

// Write the picture as a one-image .ico file or as a PNG file, replacing any file of that
// name in one step. Throw EFCreateError "Cannot create file %s".
void SavePictureIcon(const QString& fileName, const EditorPicture& picture, bool hiresIconMode);
void SavePicturePng(const QString& fileName, const EditorPicture& picture);

// "48", "48x48", "48×32": the size a New Image text asks for; nullopt for any other text
// or a side outside 1 to 256.
std::optional<QSize> ParsePictureSize(const QString& text);

} // namespace emblo
