#include "Commands.h"
#include "Console.h"
#include "InputFile.h"
#include "OutputFile.h"
#include "icons/IconFromPictures.h"
#include "library/IconLibrary.h"

#include <algorithm>
#include <optional>

namespace emblo {

namespace {

    struct MakeRequest {
        QString target;
        bool library = false; // .icl rather than .ico
        QString name;
        QStringList inputs;
        std::vector<int> sizes;
        int bits = 32;
        bool force = false;
    };

    std::vector<int> sizesOption(const QString& text)
    {
        std::vector<int> sizes;
        for (const QString& part : text.split(QLatin1Char(','))) {
            bool ok = false;
            const int size = part.trimmed().toInt(&ok);
            if (!ok || size < 1 || size > PngImageSide)
                throw EUsage(QStringLiteral("--sizes takes sizes of 1 to %1 pixels separated by commas, such "
                                            "as 16,32,48,256, not '%2'.")
                                 .arg(PngImageSide)
                                 .arg(text));
            sizes.push_back(size);
        }
        return sizes;
    }

    int depthOption(const QString& text)
    {
        for (int depth : PictureDepths)
            if (text == QString::number(depth))
                return depth;
        throw EUsage(QStringLiteral("--depth takes 32, 8 or 4 bits per pixel, not '%1'.").arg(text));
    }

    // The request, or nothing when the help was asked for and shown.
    std::optional<MakeRequest> parseMake(const QStringList& arguments, Console& console)
    {
        QCommandLineParser parser;
        const QCommandLineOption sizes(QStringLiteral("sizes"), QString(), QStringLiteral("LIST"));
        const QCommandLineOption depth(QStringLiteral("depth"), QString(), QStringLiteral("BITS"));
        const QCommandLineOption name(QStringLiteral("name"), QString(), QStringLiteral("NAME"));
        const QCommandLineOption force(QStringLiteral("force"));
        parser.addOptions({ sizes, depth, name, force });
        if (!parseCommand(parser, QStringLiteral("make"), arguments, console))
            return std::nullopt;
        const QStringList files = parser.positionalArguments();
        if (files.size() < 2)
            throw EUsage(QStringLiteral("make needs the icon or library to write and at least one PNG file."));

        MakeRequest request;
        request.target = files.first();
        request.library = request.target.endsWith(QLatin1String(".icl"), Qt::CaseInsensitive);
        if (!request.library && !request.target.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive))
            throw EUsage(QStringLiteral("make writes an .ico file or an .icl library; '%1' names neither.")
                             .arg(request.target));
        if (parser.isSet(name) && !request.library)
            throw EUsage(QStringLiteral("--name names the icon of an .icl library; an .ico file has no name."));
        request.name = parser.isSet(name) ? parser.value(name) : iconNameOf(request.target);
        request.inputs = files.mid(1);
        if (parser.isSet(sizes))
            request.sizes = sizesOption(parser.value(sizes));
        if (parser.isSet(depth))
            request.bits = depthOption(parser.value(depth));
        request.force = parser.isSet(force);
        return request;
    }

    // A square picture; one larger than an icon image only when --sizes scales it down.
    QImage readInput(const QString& path, bool scaled)
    {
        openInputFile(path); // says why a name is no readable file, as every command does
        QImage picture = LoadIconPicture(path, true);
        if (!scaled && picture.width() > PngImageSide)
            throw Exception(QStringLiteral("%1 is %2x%2 pixels; an icon image is at most %3x%3 pixels, so give "
                                           "--sizes to scale it down.")
                                .arg(path)
                                .arg(picture.width())
                                .arg(PngImageSide));
        return picture;
    }

    // Sizes are only made by scaling down: a larger one would be a blurred guess.
    void checkSizes(const MakeRequest& request, const std::vector<QImage>& pictures)
    {
        int largest = 0;
        for (const QImage& picture : pictures)
            largest = std::max(largest, picture.width());
        for (int size : request.sizes)
            if (size > largest)
                throw Exception(QStringLiteral("--sizes asks for %1 pixels, but the largest picture is %2 "
                                               "pixels; sizes are only made by scaling down, so %3 was not "
                                               "written.")
                                    .arg(size)
                                    .arg(largest)
                                    .arg(request.target));
    }

    // The pictures the icon is made of: those that become images as they are, and of the
    // larger ones only the largest, the source of the sizes to make. Each input is decoded
    // in turn and the others let go, so forty 4096-pixel inputs cost two, not forty.
    class KeptPictures {
    public:
        void add(QImage picture)
        {
            if (picture.width() <= PngImageSide)
                images_.push_back(std::move(picture));
            else if (picture.width() > source_.width())
                source_ = std::move(picture);
        }
        std::vector<QImage> all() &&
        {
            if (!source_.isNull())
                images_.push_back(std::move(source_));
            return std::move(images_);
        }

    private:
        std::vector<QImage> images_;
        QImage source_;
    };

    void writeIcon(const MakeRequest& request, std::unique_ptr<TAdvancedIcon> icon)
    {
        if (!request.library) {
            writeOutput(request.target, request.force, [&icon](const QString& path) { icon->SaveToFile(path); });
            return;
        }
        TIconLibrary library;
        library.Icons.AddIcon(request.name, std::move(icon));
        writeOutput(request.target, request.force, [&library](const QString& path) { library.SaveToFile(path); });
    }

} // namespace

void runMake(const QStringList& arguments, Console& console)
{
    const std::optional<MakeRequest> parsed = parseMake(arguments, console);
    if (!parsed)
        return;
    const MakeRequest& request = *parsed;

    // One unreadable picture spoils the icon, so nothing is written then.
    KeptPictures kept;
    for (const QString& input : request.inputs) {
        try {
            kept.add(readInput(input, !request.sizes.empty()));
        } catch (const std::exception& error) {
            console.fail(input, messageOf(error));
        }
    }
    const std::vector<QImage> pictures = std::move(kept).all();
    if (console.failures() > 0) {
        console.complain(QStringLiteral("%1 was not written.").arg(request.target));
        return;
    }
    try {
        refuseInputAsOutput(request.target, request.inputs);
        checkSizes(request, pictures);
        writeIcon(request, MakeIcon(pictures, request.sizes, request.bits));
    } catch (const std::exception& error) {
        console.fail(request.target, messageOf(error));
    }
}

} // namespace emblo
