#include "libwindow/EmbloLibU.h"

#include "icons/AdvancedIcon.h"
#include "library/IconLibrary.h"
#include "libwindow/ImagePictures.h"
#include "libwindow/ItemSurfaces.h"
#include "libwindow/ListPictures.h"
#include "platform/FileNames.h"
#include "platform/widgets/DialogService.h"
#include "platform/widgets/DroppedFiles.h"
#include "platform/widgets/Guarded.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QShowEvent>

namespace emblo {

TEmbloLibF::TEmbloLibF(QWidget* parent)
    : QMainWindow(parent)
{
    buildWindow();
    setAcceptDrops(true);
    FormCreate();
}

TEmbloLibF::~TEmbloLibF()
{
    // The lists refer to the icons; empty them before the icons go.
    LIBListBox->Clear();
    ICOListBox->Clear();
    FormDestroy();
}

void TEmbloLibF::SetPictureEditor(PictureEditor editor)
{
    editPicture_ = std::move(editor);
}

void TEmbloLibF::FormCreate()
{
    document_ = std::make_unique<LibraryDocument>();
    document_->SetChangedObserver([this](bool changed) { showLibraryChanged(changed); });
}

void TEmbloLibF::FormShow()
{
    Library().LoadOwnIcons();
    setLibraryChanged(false);
    ShowLibrary();
}

void TEmbloLibF::FormDestroy()
{
    document_.reset();
}

void TEmbloLibF::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only a show from hidden reloads the own icons; a window restored from the task bar
    // keeps what it shows.
    if (event->spontaneous())
        return;
    try {
        FormShow();
    } catch (const std::exception& error) {
        showException(error);
    }
}

void TEmbloLibF::closeEvent(QCloseEvent* event)
{
    bool mayClose = false;
    try {
        mayClose = MayDiscardLibrary();
    } catch (const std::exception& error) {
        // A save that failed keeps the window open with the library.
        showException(error);
    }
    if (mayClose)
        QMainWindow::closeEvent(event);
    else
        event->ignore();
}

void TEmbloLibF::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedLocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TEmbloLibF::dropEvent(QDropEvent* event)
{
    const QStringList files = droppedLocalFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    emit FilesDropped(files);
}

void TEmbloLibF::setLibraryChanged(bool changed)
{
    document_->SetChanged(changed);
}

void TEmbloLibF::showLibraryChanged(bool changed)
{
    setWindowTitle(changed ? QStringLiteral("Emblo Library[*]") : QStringLiteral("Emblo Library"));
    setWindowModified(changed);
}

void TEmbloLibF::ShowLibrary()
{
    document_->ForgetFailedSelection(); // the list is made anew, and its first icon selected again
    const TIconList& icons = Library().Icons;
    std::vector<TOwnerDrawListBox::Item> items;
    items.reserve(size_t(icons.Count()));
    for (int i = 0; i < icons.Count(); ++i)
        items.push_back({ icons.Name(i), icons.Icon(i) });
    LIBListBox->SetItems(std::move(items));
    LIBNameLabel->setText(QStringLiteral(" Library: ") + readableFileName(Library().FileName));
    if (LIBListBox->Count() > 0) {
        LIBListBox->SetItemIndex(0);
        SelectLibraryIcon();
    }
}

void TEmbloLibF::ShowIconImages()
{
    const TIconImageList& images = Current().Images();
    ICOCountLabel->setText(QStringLiteral("Number of Subicons: %1").arg(images.Count()));
    std::vector<TOwnerDrawListBox::Item> items;
    items.reserve(images.Count());
    for (uint16_t i = 0; i < images.Count(); ++i)
        items.push_back({ QString::number(i + 1), images.Get(i) });
    ICOListBox->SetItems(std::move(items));
    if (ICOListBox->Count() > 0)
        ICOListBox->SetItemIndex(0);
}

void TEmbloLibF::SelectLibraryIcon()
{
    const int index = LIBListBox->ItemIndex();
    if (index < 0)
        return;
    const ListItemObject object = LIBListBox->Object(index);
    const auto* icon = std::get_if<const TAdvancedIcon*>(&object);
    if (icon == nullptr || *icon == nullptr)
        return;
    try {
        document_->Select(**icon);
    } catch (const EReadError&) {
        // The file no longer holds the icon's pictures: show the emptied working copy.
        ShowIconImages();
        throw;
    }
    ShowIconImages();
}

void TEmbloLibF::StoreCurrentIcon()
{
    document_->Store(LIBListBox->ItemIndex());
}

void TEmbloLibF::LIBListBoxClick()
{
    SelectLibraryIcon();
}

bool TEmbloLibF::iconSelected() const
{
    return document_->IconSelected(LIBListBox->ItemIndex());
}

bool TEmbloLibF::imageSelected() const
{
    return document_->Image(ICOListBox->ItemIndex()) != nullptr;
}

TIconImage* TEmbloLibF::selectedImage() const
{
    return document_->Image(ICOListBox->ItemIndex());
}

QString TEmbloLibF::LibraryLabelText() const
{
    return LIBNameLabel->text();
}

QString TEmbloLibF::CountLabelText() const
{
    return ICOCountLabel->text();
}

namespace {

    // The first image of the library's icon at the index, when the item still refers to
    // that icon; nullptr otherwise.
    const TIconImage* firstImageOfItem(const TIconLibrary& library, const TOwnerDrawListBox* list, int index)
    {
        if (index < 0 || index >= library.Icons.Count())
            return nullptr;
        const ListItemObject object = list->Object(index);
        const auto* icon = std::get_if<const TAdvancedIcon*>(&object);
        if (icon == nullptr || *icon == nullptr || *icon != library.Icons.Icon(index))
            return nullptr;
        return (*icon)->Images().Get(0);
    }

    const TIconImage* imageAt(const TAdvancedIcon& icon, int index)
    {
        return icon.Images().Get(index);
    }

    // The list's text colour halfway to its background: grey on any colour scheme.
    TColor greyText(const QPalette& colors)
    {
        const QColor text = colors.color(QPalette::Text);
        const QColor base = colors.color(QPalette::Base);
        return RGB((text.red() + base.red()) / 2, (text.green() + base.green()) / 2,
            (text.blue() + base.blue()) / 2);
    }

    // The picture's height and 4, or the text's height where that is more: rows of tiny
    // pictures (1x1) would otherwise be 5 pixels high and their texts overlap.
    int heightOf(const TIconImage& image, const TOwnerDrawListBox& list)
    {
        const int textHeight = QFontMetrics(ToQFont(list.CanvasFont())).height();
        return std::max(ListPictureSize(image).height() + 4, textHeight);
    }

    // Where a drawn item's text ends on the right, and its top.
    struct TextEnd {
        int right = 0;
        int top = 0;
    };

    // One item of either list on either surface: the brush over the item, the picture in
    // its column, the text beside it, cut with "…" where it would leave the item.
    template <typename Surface>
    TextEnd drawItemOn(Surface& surface, const TIconImage* image, const QString& text, const TRect& rect)
    {
        if (image == nullptr)
            return {};
        surface.fill(rect);
        const ItemPlacement at = PlaceListItem(rect, ListPictureSize(*image), surface.textHeight(text));
        surface.picture(*image, at.image.x(), at.image.y());
        const QString shown = surface.elided(text, rect.Right - at.text.x());
        surface.textOut(at.text.x(), at.text.y(), shown);
        return { at.text.x() + surface.textWidth(shown), at.text.y() };
    }

    // An image's item: its number, then what the image is, so the user can tell the
    // images apart; grey unless selected.
    template <typename Surface>
    void drawImageItemOn(Surface& surface, const TIconImage* image, const TOwnerDrawListBox& list, int index,
        const TRect& rect, TOwnerDrawState state)
    {
        const TextEnd number = drawItemOn(surface, image, list.Text(index), rect);
        if (image == nullptr)
            return;
        const TColor textColor = surface.textColor();
        if (!state.Selected)
            surface.setTextColor(greyText(list.palette()));
        const int left = number.right + surface.textWidth(QStringLiteral("   "));
        surface.textOut(left, number.top, surface.elided(ImageDescription(*image), rect.Right - left));
        surface.setTextColor(textColor);
    }

} // namespace

void TEmbloLibF::LIBListBoxMeasureItem(TOwnerDrawListBox* list, int index, int& height)
{
    if (const TIconImage* image = firstImageOfItem(Document().Library(), list, index))
        height = heightOf(*image, *list);
}

void TEmbloLibF::ICOListBoxMeasureItem(TOwnerDrawListBox* list, int index, int& height)
{
    if (const TIconImage* image = imageAt(Document().Current(), index))
        height = heightOf(*image, *list);
}

void TEmbloLibF::LIBListBoxDrawItem(
    TOwnerDrawListBox* list, int index, TCanvas& canvas, const TRect& rect, TOwnerDrawState)
{
    CanvasItemSurface surface(canvas);
    drawItemOn(surface, firstImageOfItem(Document().Library(), list, index), list->Text(index), rect);
}

void TEmbloLibF::ICOListBoxDrawItem(
    TOwnerDrawListBox* list, int index, TCanvas& canvas, const TRect& rect, TOwnerDrawState state)
{
    CanvasItemSurface surface(canvas);
    drawImageItemOn(surface, imageAt(Document().Current(), index), *list, index, rect, state);
}

void TEmbloLibF::LIBListBoxDrawItemScaled(
    TOwnerDrawListBox* list, int index, TScaledItem& item, const TRect& rect, TOwnerDrawState)
{
    ScaledItemSurface surface(item);
    drawItemOn(surface, firstImageOfItem(Document().Library(), list, index), list->Text(index), rect);
}

void TEmbloLibF::ICOListBoxDrawItemScaled(
    TOwnerDrawListBox* list, int index, TScaledItem& item, const TRect& rect, TOwnerDrawState state)
{
    ScaledItemSurface surface(item);
    drawImageItemOn(surface, imageAt(Document().Current(), index), *list, index, rect, state);
}

QString TEmbloLibF::ItemToolTip(const TOwnerDrawListBox* list, int index) const
{
    const TIconImage* image = list == LIBListBox ? firstImageOfItem(Document().Library(), list, index)
                                                 : imageAt(Document().Current(), index);
    if (image == nullptr)
        return {};
    QString whole = list->Text(index);
    if (list == ICOListBox)
        whole += QStringLiteral("   ") + ImageDescription(*image);
    // Only what the row cuts short: a tooltip repeating what is shown would be noise.
    const QFontMetrics metrics(ToQFont(list->CanvasFont()));
    const int room = list->viewport()->width() - ItemTextLeft();
    return metrics.horizontalAdvance(whole) > room ? whole : QString();
}

} // namespace emblo
