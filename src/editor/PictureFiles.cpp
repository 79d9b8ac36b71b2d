/*
 * Converts between picture files and the pictures the editor holds. Reading picks a decoder by the
 * file name's extension, and every route ends in an EditorPicture within the size limits, packed
 * with its preview and its description into a PictureChoice. Writing goes the other way: true
 * colour passes on with its alpha, while a palette picture is composed first to find its
 * transparent pixels. Preview, PNG and icon output share that composition, so they agree on what
 * is transparent. A file without a usable picture ends in an exception that carries the reason
 * alone.
 */
#include "editor/PictureFiles.h"

#include "editor/IconComposer.h"
#include "icons/IconFromPictures.h"
#include "icons/IconImage.h"
#include "icons/PictureFacts.h"
#include "platform/Exception.h"
#include "platform/IcoDirectory.h"
#include "platform/IconHandle.h"
#include "platform/PngPicture.h"
#include "platform/Streams.h"
#include "shared/BmpFormat.h"
#include "shared/ColorTables.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace emblo {

namespace {

    // The reason alone: the caller's message names the file.
    [[noreturn]] void refuse(const QString& reason)
    {
        throw Exception(reason);
    }

    // Both sides must lie within the limits, ends included. A null QImage measures 0 by 0, so a
    // failed decode is turned away here too.
    bool takenSize(int width, int height)
    {
        return width >= MinPictureSide && height >= MinPictureSide && width <= MaxPictureSide
            && height <= MaxPictureSide;
    }

    // A palette picture of the decoded colours in the picture's own table, transparent
    // pixels white as the editor's icons have them before composition.
    EditorPicture paletteFrom(const IconHandle& handle, int bits)
    {
        const QImage colors = handle.toImage();
        TBitmap bitmap(colors.width(), colors.height());
        for (int y = 0; y < colors.height(); ++y)
            for (int x = 0; x < colors.width(); ++x) {
                const QRgb pixel = colors.pixel(x, y);
                // Alpha is cut at the middle: 127 becomes opaque white, 128 keeps its colour and
                // is made fully opaque. A palette picture has no partly transparent pixels.
                bitmap.Image().setPixel(x, y, qAlpha(pixel) < 128 ? 0xFFFFFFFFu : (pixel | 0xFF000000u));
            }
        const std::vector<QRgb>& table = handle.palette();
        // An image without a table keeps the format the bitmap was created with, and its depth is
        // left for the time of saving.
        if (!table.empty()) {
            // The picture's own depth, whatever part of its table it uses, so it saves as it came.
            bitmap.SetPixelFormat(bits > 4 ? TPixelFormat::Bit8 : TPixelFormat::Bit4);
            TPalette palette;
            for (const QRgb entry : table)
                palette.push_back(FromQRgb(entry));
            bitmap.SetPalette(palette);
        }
        EditorPicture picture;
        picture.SetPaletteColors(bitmap);
        return picture;
    }

    // Depth decides the kind of picture, so the caller passes 32 for a PNG whatever its header
    // says. The size is tested again because the decoded image, not the header, is what the editor
    // will hold.
    std::optional<EditorPicture> pictureOf(const IconHandle& handle, int bits)
    {
        if (handle.isNull() || !takenSize(handle.width(), handle.height()))
            return std::nullopt;
        // Up to 8 bits the colours come from a table. Anything deeper, 24 bits as well as 32, goes
        // in through SetImage.
        if (bits <= 8)
            return paletteFrom(handle, bits);
        EditorPicture picture;
        picture.SetImage(handle.toImage());
        return picture;
    }

    PictureChoice choiceOf(EditorPicture picture)
    {
        // The braces evaluate from left to right, so the preview and the facts are taken before
        // the picture is moved away. Keep the move last.
        return { PictureAsShown(picture), picture.Facts(), std::move(picture) };
    }

    // A cursor's directory is an icon's with the hot spot where an icon keeps planes and
    // bits; what each picture is comes from its own header anyway.
    QByteArray asIconDirectory(QByteArray bytes)
    {
        // Bytes 2 and 3 hold the type, low byte first: 2 is a cursor, 1 an icon. The length test
        // keeps the indexing within a very short file, which is passed on unchanged for the
        // directory reader to judge.
        if (bytes.size() >= 4 && bytes[2] == '\x02' && bytes[3] == '\0')
            bytes[2] = '\x01';
        return bytes;
    }

    std::vector<PictureChoice> iconChoices(const QString& fileName)
    {
        const QByteArray bytes = asIconDirectory(ReadWholeFile(fileName));
        const auto span = std::as_bytes(std::span(bytes.constData(), size_t(bytes.size())));
        const IcoDirectory directory = readIcoDirectory(span, { .anyReserved = true, .typeZero = true });
        // Only these two states end the reading. With a directory that breaks off later, the
        // entries read so far are still offered.
        if (directory.status == IcoDirectory::Status::NotIcon
            || directory.status == IcoDirectory::Status::HeaderCutShort)
            refuse(QStringLiteral("it is not an icon or cursor file"));
        std::vector<PictureChoice> choices;
        for (const TIconDirEntry& entry : directory.entries) {
            // An entry that yields no bytes, or below no picture the editor takes, is passed over,
            // so one bad image does not hide the others.
            const auto bytesOfPicture = icoPicture(span, entry);
            if (!bytesOfPicture)
                continue;
            const QByteArray data(
                reinterpret_cast<const char*>(bytesOfPicture->data()), qsizetype(bytesOfPicture->size()));
            const TIconImage image(entry.Info, data);
            if (std::optional<EditorPicture> picture = PictureOfIconImage(image))
                choices.push_back(choiceOf(std::move(*picture)));
        }
        // Reached with nothing when the directory has no entries or each of them was passed over.
        if (choices.empty())
            refuse(QStringLiteral("it holds no image of 1 to 256 pixels a side that can be read"));
        return choices;
    }

    std::vector<PictureChoice> pngChoice(const QString& fileName)
    {
        const QImage image = LoadPngPicture(fileName);
        if (!takenSize(image.width(), image.height()))
            refuse(
                QStringLiteral("it is %1\u00D7%2 pixels; the editor takes pictures of 1 to 256 pixels a side")
                    .arg(image.width())
                    .arg(image.height()));
        EditorPicture picture;
        picture.SetImage(image);
        std::vector<PictureChoice> choices;
        choices.push_back(choiceOf(std::move(picture)));
        return choices;
    }

    std::vector<PictureChoice> bitmapChoice(const QString& fileName)
    {
        DecodedBmp decoded = decodeBmp(ReadWholeFile(fileName));
        // Copied out now, because decoded is moved from further down.
        const QSize size = decoded.image.size();
        if (!takenSize(size.width(), size.height()))
            refuse(
                QStringLiteral("it is %1\u00D7%2 pixels; the editor takes pictures of 1 to 256 pixels a side")
                    .arg(size.width())
                    .arg(size.height()));
        EditorPicture picture;
        // A 32-bit bitmap with its own alpha is a true-colour picture, as in a PNG.
        if (!decoded.withAlpha.isNull()) {
            picture.SetImage(decoded.withAlpha);
        } else {
            TBitmap bitmap;
            bitmap.LoadFromDecoded(std::move(decoded));
            picture.SetPaletteColors(bitmap);
        }
        std::vector<PictureChoice> choices;
        choices.push_back(choiceOf(std::move(picture)));
        return choices;
    }

    // Builds the icon image in two ways. Without a colour table the composed colours are reduced
    // to a table of the chosen depth; with one, each pixel is looked up in the picture's own
    // table, so its colours keep their order and index.
    std::unique_ptr<TIconImage> paletteImage(const EditorPicture& picture, bool hiresIconMode)
    {
        const ComposedIcon icon = ComposePictureIcon(picture.Colors());
        const TPalette& own = picture.Colors().Palette();
        // The picture's own depth wins, and the mode counts only when that is 0. A picture of
        // depth 0 with hiresIconMode off is written with 4 bits, 16 colours.
        const int bits = picture.Depth() != 0 ? picture.Depth() : hiresIconMode ? 8 : 4;
        const auto transparent = [&icon](int x, int y) { return icon.Transparent(x, y); };
        if (own.empty())
            return MakePaletteIconImage(
                IndexToColors(icon.Color.Image(), bits), icon.Width(), icon.Height(), bits, transparent);
        IndexedPixels pixels;
        pixels.Table = own;
        // The table must have exactly as many entries as the depth can address. At 4 bits, a table
        // of 10 colours gets 6 black ones added at the end.
        pixels.Table.resize(size_t(1) << bits, clBlack);
        // Indices go in row by row from the top, width times height of them, the order in which
        // MakePaletteIconImage gets them with the size.
        for (int y = 0; y < icon.Height(); ++y)
            for (int x = 0; x < icon.Width(); ++x)
                pixels.Indices.push_back(picture.Colors().PaletteIndex(icon.Color.Canvas().Pixel(x, y)));
        return MakePaletteIconImage(pixels, icon.Width(), icon.Height(), bits, transparent);
    }

} // namespace

// The extension alone, in any letter case, selects the reader; the content is not used to guess
// another one. The last call does not return, so the function needs no value after it.
std::vector<PictureChoice> ReadPictureChoices(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return pngChoice(fileName);
    if (suffix == QLatin1String("bmp"))
        return bitmapChoice(fileName);
    if (suffix == QLatin1String("ico") || suffix == QLatin1String("cur"))
        return iconChoices(fileName);
    refuse(QStringLiteral("it is not an .ico, .cur, .png or .bmp file"));
}

std::optional<EditorPicture> PictureOfIconImage(const TIconImage& image)
{
    // Sized from the picture's own header first: an icon can name many huge pictures,
    // and none of those is decoded only to be refused.
    const PictureFacts facts = pictureFacts(image);
    if (!takenSize(facts.width, facts.height))
        return std::nullopt;
    // A PNG counts as 32 bits even if it stores a palette, so it stays true colour and keeps its
    // alpha.
    return pictureOf(image.Decode(), facts.png ? 32 : facts.bits);
}

std::unique_ptr<TIconImage> IconImageOfPicture(const EditorPicture& picture, bool hiresIconMode)
{
    if (picture.Kind() == PictureKind::TrueColor)
        return MakeIconImage(picture.ToImage(), 32);
    return paletteImage(picture, hiresIconMode);
}

QImage PictureAsShown(const EditorPicture& picture)
{
    if (picture.Kind() == PictureKind::TrueColor)
        return picture.ToImage();
    return ComposedIconImage(ComposePictureIcon(picture.Colors()));
}

void SavePicturePng(const QString& fileName, const EditorPicture& picture)
{
    // The PNG is complete in memory before the file is touched, so an encoding that throws leaves
    // an existing file as it was.
    SaveBytesAtomically(fileName, PngBytes(PictureAsShown(picture)));
}

void SavePictureIcon(const QString& fileName, const EditorPicture& picture, bool hiresIconMode)
{
    // A temporary icon that owns the one image; its own saving code writes the directory.
    TAdvancedIcon icon;
    icon.Images().Add(IconImageOfPicture(picture, hiresIconMode));
    icon.SaveToFile(fileName);
}

std::optional<QSize> ParsePictureSize(const QString& text)
{
    // One to three digits, then optionally a separator and a second number. "48 x 32" gives 48 and
    // 32, "1000" does not match, and three digits cannot overflow toInt.
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{1,3})\\s*(?:[x\u00D7X*]\\s*(\\d{1,3}))?\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int width = match.captured(1).toInt();
    // A single number means a square: "48" leaves the second group empty and gives 48 by 48. "300"
    // matches the form but fails the size test below.
    const int height = match.captured(2).isEmpty() ? width : match.captured(2).toInt();
    if (!takenSize(width, height))
        return std::nullopt;
    return QSize(width, height);
}

} // namespace emblo
