// The editor's commands for pictures of any size and kind: New Image, Open Image and
// Save Image As.
#include "editor/EditorPicture.h"
#include "editor/EmbloU.h"
#include "editor/PictureFiles.h"
#include "platform/Exception.h"
#include "platform/widgets/ApplicationTitle.h"
#include "platform/widgets/DialogService.h"

#include <QFileInfo>
#include <algorithm>

namespace emblo {

namespace {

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
    options.mustExist = false;
    if (const std::optional<QString> fileName = dialogs().openFileName(this, options))
        OpenImageFile(*fileName);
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
    const std::optional<QString> fileName = dialogs().saveFileName(this, options);
    if (!fileName)
        return;
    const EditorPicture& picture = EmbloU::Picture();
    if (QFileInfo(*fileName).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
        SavePicturePng(*fileName, picture);
    else
        SavePictureIcon(*fileName, picture, HiresIcons());
    setDocument(*fileName, false);
}

} // namespace emblo
