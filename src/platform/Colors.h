#pragma once

#include <QColor>
#include <QRgb>
#include <QtGlobal>

namespace emblo {

// A colour as the drawing code stores it: 0x00BBGGRR, red in the low byte.
// Conversion to Qt's 0xAARRGGBB happens only where pixels meet QImage/QPainter.
using TColor = quint32;

constexpr TColor RGB(int red, int green, int blue)
{
    return TColor(red & 0xFF) | (TColor(green & 0xFF) << 8) | (TColor(blue & 0xFF) << 16);
}
constexpr int GetRValue(TColor c)
{
    return int(c & 0xFF);
}
constexpr int GetGValue(TColor c)
{
    return int((c >> 8) & 0xFF);
}
constexpr int GetBValue(TColor c)
{
    return int((c >> 16) & 0xFF);
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
// The desktop's window-text colour; black on every theme we draw for.
constexpr TColor clWindowText = clBlack;
// Not a colour: what reading a pixel outside a bitmap gives.
constexpr TColor clNone = 0x1FFFFFFF;

// Opaque Qt colour of a TColor (the high byte is ignored).
constexpr QRgb ToQRgb(TColor c)
{
    return 0xFF000000u | (QRgb(GetRValue(c)) << 16) | (QRgb(GetGValue(c)) << 8) | QRgb(GetBValue(c));
}
// TColor of a Qt colour; alpha is dropped.
constexpr TColor FromQRgb(QRgb rgb)
{
    return RGB(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}
inline QColor ToQColor(TColor c)
{
    return QColor::fromRgb(ToQRgb(c));
}
inline TColor FromQColor(const QColor& color)
{
    return FromQRgb(color.rgb());
}

} // namespace emblo
