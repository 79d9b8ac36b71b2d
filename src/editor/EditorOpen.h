#pragma once

#include <QString>
#include <span>

namespace emblo {

class TBitmap;

// What the choice among the images of an .ico file looks at: the directory entry's
// width and height (0 stands for 256) and its colour key, the 16-bit value ColorCount
// plus 256 x Reserved.
struct IconEntryKey {
    int Width = 0;
    int Height = 0;
    int ColorKey = 0;
};

// The image the editor opens: the first one, replaced by each later one whose colour key
// fits the display (2^bits for 8 bits per pixel or fewer; 0 counts as larger than any
// key), is not smaller than the chosen one's and whose size is at least as close to
// 32 x 32 (at equal distance the smaller). -1 for no entries.
int ChooseIconImage(std::span<const IconEntryKey> entries, int displayBitsPerPixel);

// The message shown when a file holds no 32 x 32 picture.
QString SizeMustBe32Message();

// Loads a file into the editor's picture. A .bmp of 32 x 32 becomes the picture in the
// pixel format it was stored in; for an .ico the chosen image, if it is 32 x 32, is drawn
// over a white picture. Returns false, the picture untouched, for any other size or
// extension. Throws EFOpenError "Cannot open file %s", EInvalidGraphic "Bitmap image is
// not valid" or "Icon image is not valid", EReadError "Stream read error".
bool LoadEditorPicture(const QString& fileName, TBitmap& picture, int displayBitsPerPixel = 32);

} // namespace emblo
