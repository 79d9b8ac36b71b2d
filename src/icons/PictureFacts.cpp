/*
 * Describes an icon picture from the header at the start of its data, and falls back to the
 * directory entry's values when that header does not read.
 */
#include "icons/PictureFacts.h"

#include "platform/ByteReader.h"
#include "platform/PictureHeader.h"

namespace emblo {

namespace {

    // png and fromHeader keep their default of false, so on this path a false png does not show
    // that the picture is a bitmap. An entry of 0 x 32 gives 256 x 32.
    PictureFacts entryFacts(const TIconImageInfo& info)
    {
        PictureFacts facts;
        facts.width = info.Width == 0 ? 256 : info.Width;
        facts.height = info.Height == 0 ? 256 : info.Height;
        facts.bits = info.BitCount;
        facts.colors = info.ColorCount;
        return facts;
    }

} // namespace

PictureFacts pictureFacts(const TIconImage& image)
{
    // Listing tells what is there, so old core headers and top-down rows are taken too.
    const std::optional<PictureHeader> header = readPictureHeader(byteSpan(image.Head()),
        { .bitmaps = PictureHeaderRules::Bitmaps::InfoOrCore, .flippedHeight = true });
    if (!header)
        return entryFacts(image.Info());
    PictureFacts facts;
    facts.width = header->width;
    facts.height = int(header->height);
    facts.bits = header->bitCount;
    facts.colors = int(header->paletteEntries());
    facts.png = header->png;
    facts.fromHeader = true;
    return facts;
}

} // namespace emblo
