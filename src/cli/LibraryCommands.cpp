/*
 * Implements pack, which gathers .ico files into one icon library, and convert, which takes the
 * icons of a single file into one. Both fill a TIconLibrary in memory and end in saveLibrary,
 * which makes the last checks and writes it. Wrong arguments leave as EUsage, while trouble with a
 * file is reported on the console under that file's name.
 */
#include "Commands.h"
#include "Console.h"
#include "IconSource.h"
#include "OutputFile.h"
#include "library/IconLibrary.h"

namespace emblo {

namespace {

    // Names of the icons without images, quoted: at most a few, then how many more.
    QString namesWithoutImages(const TIconList& icons)
    {
        // With seven icons this gives five quoted names and then " and 2 more"; with five or fewer
        // the second part is left out.
        constexpr int kShown = 5;
        QStringList names;
        for (int i = 0; i < icons.Count() && names.size() < kShown; ++i)
            names << QStringLiteral("\"%1\"").arg(icons.Name(i));
        const int more = icons.Count() - int(names.size());
        return names.join(QStringLiteral(", "))
            + (more > 0 ? QStringLiteral(" and %1 more").arg(more) : QString());
    }

    // A library whose icons all lack images is written without complaint but read by
    // nothing, so it is refused before anything is written.
    bool anyImages(const TIconList& icons)
    {
        for (int i = 0; i < icons.Count(); ++i)
            if (icons.Icon(i)->Images().Count() > 0)
                return true;
        return false;
    }

    void saveLibrary(
        const TIconLibrary& library, const QString& target, const QStringList& inputs, bool force, Console& console)
    {
        // anyImages is also false for an empty list, so IsEmpty is asked first: otherwise an empty
        // library would be refused with a message that names no icons.
        if (!library.Icons.IsEmpty() && !anyImages(library.Icons)) {
            console.fail(target,
                QStringLiteral("%1 was not written: no icon to put in it has images (%2), and a library "
                               "of icons without images cannot be read.")
                    .arg(target, namesWithoutImages(library.Icons)));
            return;
        }
        try {
            // Comes before writeOutput, so that when it throws nothing has been written, whatever
            // force says.
            refuseInputAsOutput(target, inputs);
            writeOutput(target, force, [&library](const QString& path) { library.SaveToFile(path); });
        } catch (const std::exception& error) {
            console.fail(target, messageOf(error));
        }
    }

    // Adds the icon of one .ico file, named as the library window names it.
    void addIconFile(TIconLibrary& library, const QString& path)
    {
        IconFile file = readIconFile(path);
        if (file.kind != FileKind::Ico)
            throw Exception(
                QStringLiteral("%1 is not an .ico file; convert takes the icons of a module or library.")
                    .arg(path));
        // The icon moves into the library, which leaves a null pointer behind in file; file is not
        // used again.
        library.Icons.AddIcon(iconNameOf(path), std::move(file.icons.front().icon));
    }

    // An icon library holds icons: a module's cursor groups stay out of it, and a file
    // of cursors alone is refused.
    NamedIconList iconsOnly(IconFile file)
    {
        // These two kinds are refused whole. A module passes, and its cursor groups are dropped
        // one by one below, so a module with cursors alone gives an empty list.
        if (file.kind == FileKind::Cur || file.kind == FileKind::Ani)
            throw Exception(
                QStringLiteral("%1 holds cursors, and an icon library holds icons; nothing was converted.")
                    .arg(file.path));
        NamedIconList icons;
        // isCursor takes the index in the file's own list, so the loop runs over that list and not
        // over the one being filled.
        for (size_t k = 0; k < file.icons.size(); ++k)
            if (!file.isCursor(k))
                icons.push_back(std::move(file.icons[k]));
        return icons;
    }

} // namespace

void runPack(const QStringList& arguments, Console& console)
{
    QCommandLineParser parser;
    const QCommandLineOption force(QStringLiteral("force"));
    parser.addOption(force);
    if (!parseCommand(parser, QStringLiteral("pack"), arguments, console))
        return;
    const QStringList files = parser.positionalArguments();
    // The first name is the library to write, the rest are its inputs.
    if (files.size() < 2)
        throw EUsage(QStringLiteral("pack needs the library to write and at least one .ico file."));

    TIconLibrary library;
    const QStringList inputs = files.mid(1);
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        console.progress(int(i), int(inputs.size()), inputs.at(i));
        // Caught for each input, so a file that fails is reported and left out while the others
        // are still packed, in the order given.
        try {
            addIconFile(library, inputs.at(i));
        } catch (const std::exception& error) {
            console.fail(inputs.at(i), messageOf(error));
        }
    }
    console.endProgress();
    saveLibrary(library, files.first(), inputs, parser.isSet(force), console);
}

void runConvert(const QStringList& arguments, Console& console)
{
    QCommandLineParser parser;
    const QCommandLineOption force(QStringLiteral("force"));
    parser.addOption(force);
    if (!parseCommand(parser, QStringLiteral("convert"), arguments, console))
        return;
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2)
        throw EUsage(QStringLiteral("convert needs one file to read and one library to write."));

    TIconLibrary library;
    try {
        // There is just one input, so unlike in pack a failure to read it ends the command before
        // the target is touched.
        library.Icons.Assign(iconsOnly(readIconFileReporting(files.at(0), console)));
    } catch (const std::exception& error) {
        console.fail(files.at(0), messageOf(error));
        return;
    }
    saveLibrary(library, files.at(1), { files.at(0) }, parser.isSet(force), console);
}

} // namespace emblo
