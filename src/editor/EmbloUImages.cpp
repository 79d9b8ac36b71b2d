// The editor's commands for pictures of any size and kind (New Image, Open Image, Save
// Image As, Store in Library) and how the window shows such a picture.
#include "editor/EditorPicture.h"
#include "editor/EmbloU.h"
#include "editor/EmbloUnit.h"
#include "editor/IconComposer.h"
#include "editor/IconReplacement.h"
#include "editor/ImageControl.h"
#include "editor/PictureFiles.h"
#include "platform/Exception.h"
#include "platform/widgets/ApplicationTitle.h"
#include "platform/widgets/ColorPickerButton.h"
#include "platform/widgets/DialogService.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>
#include <algorithm>

namespace emblo {

namespace {

    // Built on the first call and shared afterwards. A single arg() fills both %1 markers, so side
    // 48 gives "48×48", the form in which NewImage1Click passes the chosen text to
    // ParsePictureSize.
    const QStringList& offeredSizes()
    {
        static const QStringList sizes = [] {
            QStringList list;
            for (const int side : { 16, 20, 24, 32, 40, 48, 64, 96, 128, 256 })
                list.append(QStringLiteral("%1\u00D7%1").arg(side));
            return list;
        }();
        return sizes;
    }

    // One entry of the New Image colour question. The text is also the key by which NewImage1Click
    // finds the entry again, so no two entries may share one. The palette kinds carry their bits
    // per pixel; the true-colour kind carries 0.
    struct KindChoice {
        QString text;
        PictureKind kind;
        int paletteBits;
    };

    const std::vector<KindChoice>& offeredKinds()
    {
        static const std::vector<KindChoice> kinds = {
            { QStringLiteral("16 colours"), PictureKind::Palette, 4 },
            { QStringLiteral("256 colours"), PictureKind::Palette, 8 },
            { QStringLiteral("32-bit"), PictureKind::TrueColor, 0 },
        };
        return kinds;
    }

} // namespace

using namespace EmbloUnit;

void TEmbloF::enlargeIntoView()
{
    UnitValues& u = unit();
    u.ImageWidth = u.Picture.Width();
    u.ImageHeight = u.Picture.Height();
    u.Placement = PlaceView(u.ImageWidth, u.ImageHeight, kViewFrameSide);
    u.ViewWidth = u.Placement.size.width();
    u.ViewHeight = u.Placement.size.height();
    u.pic.SetSize(u.ViewWidth, u.ViewHeight);
    pic->SetOrigin(u.Placement.origin);
    EnlargePictureIntoView(u.Picture.Colors(), u.pic);
    // The alpha view is sized and filled for true colour only. With a palette picture it keeps
    // whatever it held before, and applyPictureKind detaches it from the control.
    if (trueColor()) {
        u.picAlpha.SetSize(u.ViewWidth, u.ViewHeight);
        EnlargePictureIntoView(u.Picture.Alpha(), u.picAlpha);
    }
}

// Fits the controls to the kind of u.Picture, so it has to run after the picture is assigned. It
// does not redraw the view: showNewPicture calls RebuildView afterwards.
void TEmbloF::applyPictureKind()
{
    UnitValues& u = unit();
    const bool alpha = trueColor();
    selpen->SetTransparentOffered(alpha);
    selbrush->SetTransparentOffered(alpha);
    // A palette picture has no alpha to draw into, so a transparent choice left from a true-colour
    // picture gives way to an opaque colour: black for the pen, white for the brush.
    if (!alpha && selpen->TransparentChosen())
        selpen->SetSelectionColor(clBlack);
    if (!alpha && selbrush->TransparentChosen())
        selbrush->SetSelectionColor(clWhite);
    pic->SetAlpha(alpha ? &u.picAlpha : nullptr);
    Editor->SetAlpha(alpha ? &u.Picture.Alpha() : nullptr);
    // The preview only grows for the standard picture; one of another size leaves it larger.
    if (u.Picture.Standard()) {
        u.preview.SetSize(StandardIconSize, StandardIconSize);
        preview->resize(StandardIconSize, StandardIconSize);
    }
    // Set here as well as in enlargeIntoView, because returnToStandardPicture comes through here
    // without enlarging anything.
    u.ImageWidth = u.Picture.Width();
    u.ImageHeight = u.Picture.Height();
}

// Lets a stroke be repeated on the alpha view with the same shape. Pen, brush and font are copied
// whole, and only then are their colours replaced by grey levels: 0 where transparent is chosen,
// 255 otherwise. Text is always opaque.
void TEmbloF::matchAlphaInk()
{
    TCanvas& alpha = alphaView();
    const TCanvas& colors = view();
    alpha.Pen = colors.Pen;
    alpha.Pen.Color = AlphaGrey(selpen->TransparentChosen() ? 0 : 255);
    // The copied pen brings the view's mode along. Copy mode makes the grey level replace the old
    // alpha instead of being combined with it.
    alpha.Pen.Mode = TPenMode::Copy;
    alpha.Brush = colors.Brush;
    alpha.Brush.Color = AlphaGrey(selbrush->TransparentChosen() ? 0 : 255);
    alpha.Font = colors.Font;
    alpha.Font.Color = AlphaGrey(255);
}

void TEmbloF::showPictureIcon(const QString& fileName)
{
    UnitValues& u = unit();
    const QImage shown = PictureAsShown(u.Picture);
    TBitmap mask(shown.width(), shown.height());
    // The mask is white where the picture counts as transparent. Alpha 127 gives white and 128
    // gives black, so a half-transparent pixel falls on one side or the other.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            mask.Canvas().SetPixel(x, y, qAlpha(shown.pixel(x, y)) < 128 ? clWhite : clBlack);
    mask.SetPixelFormat(TPixelFormat::Bit1);
    u.Mpic.Assign(mask);
    Mpic->Invalidate();
    PaintPicturePreview(u.preview, shown);
    // The control takes its size from the bitmap after painting, since the preview can grow for a
    // picture of another size.
    preview->resize(u.preview.Width(), u.preview.Height());
    preview->Invalidate();
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(shown)));
    if (!fileName.isEmpty())
        SavePictureIcon(fileName, u.Picture, HiresIconMode->isChecked());
}

// The standard picture shows its name alone. Any other shows name and facts joined by a dot, or
// just the facts when it has no name, as after New Image.
void TEmbloF::showStatus()
{
    const UnitValues& u = unit();
    if (u.Picture.Standard()) {
        SetStatusText(u.StatusName);
        return;
    }
    const QString facts = u.Picture.Facts();
    SetStatusText(u.StatusName.isEmpty() ? facts : QStringLiteral("%1 \u00B7 %2").arg(u.StatusName, facts));
}

// Leaves a standard picture untouched, drawing included. Otherwise the picture is replaced without
// asking about unsaved changes and without rebuilding the view; both are up to the caller.
void TEmbloF::returnToStandardPicture()
{
    UnitValues& u = unit();
    if (u.Picture.Standard())
        return;
    u.Picture.Assign(EditorPicture());
    applyPictureKind();
    // The size and kind shown were the picture's that went.
    u.StatusName.clear();
    SetStatusText(QString());
}

// The common end of New Image, Open Image and loading from the library. It does not ask about
// unsaved changes, so callers must have had a yes from MayDiscardDrawing. The new picture starts
// unmodified.
void TEmbloF::showNewPicture(const EditorPicture& picture, const QString& fileName)
{
    UnitValues& u = unit();
    forgetLibraryImage();
    u.Picture.Assign(picture);
    // The undo copy belongs to the picture that went.
    EmbloU::UndoBitmap().SetSize(0, 0);
    u.UndoAlpha.SetSize(0, 0);
    applyPictureKind();
    setTool(QStringLiteral("freehand"), pntfree);
    RebuildView();
    Editor->Invalidate();
    setDocument(fileName, false);
    u.StatusName = fileName.isEmpty() ? QString() : QFileInfo(fileName).fileName();
    showStatus();
}

bool TEmbloF::LoadLibraryImage(const EditorPicture& picture, LibraryStore store)
{
    if (!MayDiscardDrawing())
        return false;
    showNewPicture(picture, QString());
    // Must follow showNewPicture, which empties the store through forgetLibraryImage; set earlier,
    // it would be lost.
    unit().StoreInLibrary = std::move(store);
    updateStoreCommand();
    show();
    raise();
    activateWindow();
    return true;
}

bool TEmbloF::CanStoreInLibrary() const
{
    return bool(unit().StoreInLibrary);
}

void TEmbloF::StoreInLibrary1Click()
{
    UnitValues& u = unit();
    if (!u.StoreInLibrary)
        return;
    // The store reports on its own why it stored nothing; the drawing then stays unsaved.
    if (u.StoreInLibrary(u.Picture))
        setDocument(u.FileName, false);
}

QPoint TEmbloF::pointerToView(QPointF pointer) const
{
    return ViewPointFromPointer(unit().Placement, pointer);
}

void TEmbloF::forgetLibraryImage()
{
    unit().StoreInLibrary = nullptr;
    updateStoreCommand();
}

void TEmbloF::updateStoreCommand()
{
    // The menu item is null until the menu is built.
    if (StoreInLibrary1)
        StoreInLibrary1->setEnabled(bool(unit().StoreInLibrary));
}

void TEmbloF::NewImage1Click()
{
    const std::optional<QString> sizeText = dialogs().chooseText(
        this, QStringLiteral("New Image"), QStringLiteral("Size in pixels:"), offeredSizes(), true);
    if (!sizeText)
        return;
    const std::optional<QSize> size = ParsePictureSize(*sizeText);
    if (!size) {
        dialogs().message(this, ApplicationTitle(),
            QStringLiteral("No new image was made: \"%1\" is not a size the editor takes. Give a width and "
                           "height of 1 to 256 pixels, such as 48\u00D748.")
                .arg(*sizeText),
            MessageKind::Warning);
        return;
    }
    QStringList kindTexts;
    for (const KindChoice& kind : offeredKinds())
        kindTexts.append(kind.text);
    const std::optional<QString> kindText = dialogs().chooseText(
        this, QStringLiteral("New Image"), QStringLiteral("Colours:"), kindTexts, false);
    if (!kindText)
        return;
    const auto kind = std::find_if(offeredKinds().begin(), offeredKinds().end(),
        [&](const KindChoice& choice) { return choice.text == *kindText; });
    // Unsaved changes are asked about last, once size and kind are settled, so cancelling an
    // earlier question never brings up this one.
    if (kind == offeredKinds().end() || !MayDiscardDrawing())
        return;
    EditorPicture picture;
    picture.MakeBlank(size->width(), size->height(), kind->kind, kind->paletteBits);
    showNewPicture(picture, QString());
}

void TEmbloF::OpenImage1Click()
{
    FileDialogOptions options;
    options.title = QStringLiteral("Open Image");
    options.filter
        = QStringLiteral("Images|*.ico;*.cur;*.png;*.bmp|Icons|*.ico|Cursors|*.cur|PNG Pictures|*.png|"
                         "Bitmaps|*.bmp");
    options.folderKind = QStringLiteral("Icons");
    // A name that does not exist is let through, so that OpenImageFile reports it like any other
    // unreadable file.
    options.mustExist = false;
    const std::optional<QString> fileName = dialogs().openFileName(this, options);
    // The folder is remembered only when a picture was really opened, not after a failure or a
    // cancelled question.
    if (fileName && OpenImageFile(*fileName))
        rememberFolderOf(options, *fileName);
}

bool TEmbloF::OpenImageFile(const QString& fileName)
{
    if (!MayDiscardDrawing())
        return false;
    std::vector<PictureChoice> choices;
    try {
        choices = ReadPictureChoices(fileName);
    } catch (const Exception& error) {
        reportUnopenedFile(fileName, error.message());
        return false;
    }
    size_t chosen = 0;
    if (choices.size() > 1) {
        QList<QImage> pictures;
        QStringList texts;
        for (const PictureChoice& choice : choices) {
            pictures.append(choice.shown);
            texts.append(choice.text);
        }
        const std::optional<int> index = dialogs().choosePicture(
            this, QStringLiteral("Open Image: %1").arg(QFileInfo(fileName).fileName()), pictures, texts);
        // The sign is tested before the cast, as a negative index would turn into a huge size_t.
        // Cancelling leaves the drawing in place.
        if (!index || *index < 0 || size_t(*index) >= choices.size())
            return false;
        chosen = size_t(*index);
    }
    showNewPicture(choices[chosen].picture, fileName);
    return true;
}

void TEmbloF::SaveImageAs1Click()
{
    FileDialogOptions options;
    options.title = QStringLiteral("Save Image As");
    options.filter = QStringLiteral("Icons|*.ico|PNG Pictures|*.png");
    options.defaultExt = QStringLiteral("ico");
    options.folderKind = QStringLiteral("Icons");
    // Decides both the replacement warning and the format written. Only the last suffix counts, in
    // either case: "a.PNG" is a PNG, while "a.png.ico" and names with any other suffix are written
    // as icons.
    const auto png = [](const QString& name) {
        return QFileInfo(name).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
    };
    // An icon is written with one image: the question before replacing a file says which others go.
    options.replaceLoss = [this, png](const QString& target) {
        return png(target) ? QString()
                           : IconReplacementLoss(target, WrittenIconOf(EmbloU::Picture(), HiresIcons()));
    };
    const std::optional<QString> fileName = dialogs().saveFileName(this, options);
    if (!fileName)
        return;
    const EditorPicture& picture = EmbloU::Picture();
    if (png(*fileName))
        SavePicturePng(*fileName, picture);
    else
        SavePictureIcon(*fileName, picture, HiresIcons());
    // Reached only once the file is written: an exception from saving skips the rest, so the
    // drawing stays marked unsaved and keeps its former file name.
    setDocument(*fileName, false);
    rememberFolderOf(options, *fileName);
    unit().StatusName = QFileInfo(*fileName).fileName();
    showStatus();
}

} // namespace emblo
