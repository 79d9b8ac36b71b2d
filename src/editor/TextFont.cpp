#include "editor/TextFont.h"

#include "shared/Canvas.h"

#include <QFontInfo>

namespace emblo {

namespace {

    bool sameSize(const QFont& a, const QFont& b)
    {
        return a.pointSize() == b.pointSize() && a.pixelSize() == b.pixelSize();
    }

} // namespace

QFont DialogFontOf(const TFont& font)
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
    return result;
}

TFont FontFromDialog(const QFont& chosen, const QFont& offered, const TFont& previous)
{
    TFont font = previous;
    if (chosen.family().compare(offered.family(), Qt::CaseInsensitive) != 0)
        font.Name = chosen.family();
    // A size the dialog knows only in pixels is kept as a negative size, a pixel height.
    if (!sameSize(chosen, offered))
        font.Size = chosen.pointSize() > 0 ? chosen.pointSize() : -chosen.pixelSize();
    font.Bold = chosen.bold();
    font.Italic = chosen.italic();
    font.Underline = chosen.underline();
    font.StrikeOut = chosen.strikeOut();
    return font;
}

} // namespace emblo
