/*
 * Turns the text tool's font into what the font dialog offers, and merges the dialog's answer
 * back. The caller passes the result of DialogFontOf to FontFromDialog again as `offered`. Name,
 * size and colour are replaced only where the choice differs from that offer, while the four style
 * flags are taken over directly.
 */
#include "editor/TextFont.h"

#include "platform/widgets/DialogService.h"
#include "shared/Canvas.h"

#include <QFontInfo>

namespace emblo {

namespace {

    bool sameSize(const QFont& a, const QFont& b)
    {
        // A QFont set in points reports -1 as its pixel size and the reverse, so 12 points never
        // equals 12 pixels.
        return a.pointSize() == b.pointSize() && a.pixelSize() == b.pixelSize();
    }

} // namespace

FontChoice DialogFontOf(const TFont& font)
{
    QFont result(QFontInfo(ToQFont(font)).family());
    if (font.Size > 0)
        result.setPointSize(font.Size);
    else
        result.setPixelSize(FontPixelSize(font.Size));
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    result.setUnderline(font.Underline);
    result.setStrikeOut(font.StrikeOut);
    return { result, ToQColor(font.Color) };
}

TFont FontFromDialog(const FontChoice& chosen, const FontChoice& offered, const TFont& previous)
{
    const QFont& face = chosen.font;
    TFont font = previous;
    if (face.family().compare(offered.font.family(), Qt::CaseInsensitive) != 0)
        font.Name = face.family();
    // A size the dialog knows only in pixels is kept as a negative size, a pixel height.
    if (!sameSize(face, offered.font))
        font.Size = face.pointSize() > 0 ? face.pointSize() : -face.pixelSize();
    font.Bold = face.bold();
    font.Italic = face.italic();
    font.Underline = face.underline();
    font.StrikeOut = face.strikeOut();
    // rgb() leaves alpha out: a choice differing in alpha alone keeps the previous colour.
    if (chosen.color.rgb() != offered.color.rgb())
        font.Color = FromQColor(chosen.color);
    return font;
}

} // namespace emblo
