#include "editor/TextFont.h"

#include "shared/Canvas.h"

namespace emblo {

QFont DialogFontOf(const TFont& font)
{
    QFont result(font.Name);
    if (font.Size > 0)
        result.setPointSize(font.Size);
    else
        result.setPixelSize(FontPixelSize(font.Size));
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    result.setUnderline(font.Underline);
    result.setStrikeOut(font.StrikeOut);
    return result;
}

TFont FontFromDialog(const QFont& chosen, const TFont& previous)
{
    TFont font = previous;
    font.Name = chosen.family();
    // A size the dialog knows only in pixels is kept as a negative size, a pixel height.
    font.Size = chosen.pointSize() > 0 ? chosen.pointSize() : -chosen.pixelSize();
    font.Bold = chosen.bold();
    font.Italic = chosen.italic();
    font.Underline = chosen.underline();
    font.StrikeOut = chosen.strikeOut();
    return font;
}

} // namespace emblo
