#pragma once

#include "editor/DrawingTools.h"
#include "editor/EditorPicture.h"
#include "editor/EmbloU.h"
#include "shared/Bitmap.h"

#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace emblo::EmbloUnit {

// The editor unit's values: the document and the drawing settings, shared by the files
// that hold the window's commands. They are created with the window and live until it
// is destroyed.
struct UnitValues {
    int ImageWidth = 32;
    int ImageHeight = 32;
    int ViewWidth = 256;
    int ViewHeight = 256;
    StrokeState Stroke; // Tool, Drawing, StartX, StartY, LastX, LastY
    // Commands given while the stroke is under way, to run in their order at its release.
    std::vector<std::function<void()>> CommandsAfterStroke;
    QString TextCaption = QStringLiteral("I");
    std::unique_ptr<TBitmap> UndoBitmap;
    EditorPicture Picture;
    TBitmap pic;
    // True colour: the view's alpha in grey levels, its undo copy and its stroke.
    TBitmap picAlpha;
    TBitmap UndoAlpha;
    StrokeState AlphaStroke;
    ViewPlacement Placement;
    TBitmap preview;
    TBitmap Mpic;
    TFont FontDialog1Font;
    // The drawing's file and whether it changed since it was opened or saved.
    QString FileName;
    bool Modified = false;
    // The picture as the stroke under way found it, to tell whether the stroke changed it.
    EditorPicture PictureAtPress;
    // What the status bar names before the size and kind of a picture of another size
    // or kind: the file, or nothing.
    QString StatusName;
    // Where Store in Library puts the picture, while it came from the library.
    std::function<bool(const EditorPicture&)> StoreInLibrary;
};

// The unit's values (made on first use), the view's canvas and its alpha's.
UnitValues& unit();
TCanvas& view();
TCanvas& alphaView();
bool trueColor();

// The square the enlarged picture is centred in.
constexpr int kViewFrameSide = 256;

// The window's client area as designed: below the menu bar, the panels and the status bar.
// A window made larger shows more of the panels; none is made smaller.
constexpr QSize kDesignedClientArea(390, 346);

} // namespace emblo::EmbloUnit
