#pragma once

#include "libwindow/OwnerDrawListBox.h"
#include "shared/Canvas.h"

#include <QFont>
#include <QString>

namespace emblo {

class TIconImage;

// What a list item is drawn on, one interface for both ways the lists draw: the canvas
// at the list's own pixels, or a target at the screen's device pixel ratio. Coordinates
// are the list's pixels in both.
class CanvasItemSurface {
public:
    explicit CanvasItemSurface(TCanvas& canvas)
        : canvas_(canvas)
    {
    }
    void fill(const TRect& rect) { canvas_.FillRect(rect); }
    int textWidth(const QString& text) const { return canvas_.TextWidth(text); }
    int textHeight(const QString& text) const { return canvas_.TextHeight(text); }
    QString elided(const QString& text, int width) const;
    void textOut(int x, int y, const QString& text) { canvas_.TextOut(x, y, text); }
    TColor textColor() const { return canvas_.Font.Color; }
    void setTextColor(TColor color) { canvas_.Font.Color = color; }
    void picture(const TIconImage& image, int x, int y);

private:
    TCanvas& canvas_;
};

class ScaledItemSurface {
public:
    explicit ScaledItemSurface(TScaledItem& item);
    void fill(const TRect& rect);
    int textWidth(const QString& text) const;
    int textHeight(const QString& text) const;
    QString elided(const QString& text, int width) const;
    void textOut(int x, int y, const QString& text);
    TColor textColor() const { return textColor_; }
    void setTextColor(TColor color) { textColor_ = color; }
    void picture(const TIconImage& image, int x, int y);

private:
    TScaledItem& item_;
    QFont font_;
    TColor textColor_;
};

} // namespace emblo
