#pragma once

#include <QByteArray>
#include <QString>

namespace emblo {

class TStream;
struct ComposedIcon;

// The editor writes one-image .ico files: a 6-byte header, one 16-byte entry, then the
// picture as a 40-byte bitmap header (height doubled for the mask), the colour table, the
// colour rows and the mask rows, both bottom row first. The entry stores the header's
// planes x bits per pixel as its colour count and 0 as planes and bit count.

// 256 colours: 2238 bytes for a 32x32 icon.
void SaveIcon256(TStream& stream, const ComposedIcon& icon);
// 16 colours (the VGA table): 766 bytes for a 32x32 icon.
void SaveIcon16(TStream& stream, const ComposedIcon& icon);

// The file's bytes at 8 (256 colours) or 4 (16 colours) bits per pixel. An empty icon
// throws EInvalidGraphic "Bitmap image is not valid".
QByteArray EditorIconBytes(const ComposedIcon& icon, int bitsPerPixel);

// Writes the icon file, replacing any file of that name atomically; throws EFCreateError
// "Cannot create file %s" and leaves an existing file as it was.
void SaveEditorIcon(const QString& fileName, const ComposedIcon& icon, bool hiresIconMode);

} // namespace emblo
