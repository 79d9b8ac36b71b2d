/*
 * Sorts the arguments after the program's name into options and file names, and tells Qt's options
 * from the program's own. The text goes through ParseCommandLine, which makes every decision;
 * ParseSystemArguments only turns bytes into names first. WithoutQtOptions runs ahead of the parse
 * when no application object has taken Qt's options out yet, while QtArgumentCount marks where Qt
 * must stop reading. Both treat "--" as the border, and the parser needs to see it too.
 */
#include "app/CommandLine.h"

#include "platform/FileNames.h"

#include <cstring>

namespace emblo {

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        // A lone "-" counts as a file name, and once "--" has passed so does everything, even
        // "--help".
        if (optionsEnded || !argument.startsWith(u'-') || argument == QLatin1String("-")) {
            line.files << argument;
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            help = true;
        } else if (argument == QLatin1String("--version")) {
            // Only the first unknown option is kept for the message. The loop still goes on, since
            // a later --help outranks it: "-x --help" ends as Help, though error is filled.
            version = true;
        } else if (line.error.isEmpty()) {
            line.error = QStringLiteral("emblo: the option %1 is not known; emblo --help lists the options.")
                             .arg(argument);
        }
    }
    // The order of these tests is the precedence: help, then version, then error. With none of
    // them the action stays Run, even with no files.
    if (help)
        line.action = CommandLine::Action::Help;
    else if (version)
        line.action = CommandLine::Action::Version;
    else if (!line.error.isEmpty())
        line.action = CommandLine::Action::Error;
    return line;
}

CommandLine ParseSystemArguments(const QList<QByteArray>& arguments)
{
    // Names keep their bytes, so one that is not UTF-8 still names its file.
    QStringList texts;
    for (const QByteArray& argument : arguments)
        texts << fileNameFromBytes(argument);
    return ParseCommandLine(texts);
}

namespace {

    // The options QGuiApplication, QApplication and the X11 platform take out of the
    // command line, as their documentation lists them, and whether a value follows.
    struct QtOption {
        const char* name;
        bool takesValue;
    };
    constexpr QtOption kQtOptions[] = {
        { "platform", true },
        { "platformpluginpath", true },
        { "platformtheme", true },
        { "plugin", true },
        { "qwindowgeometry", true },
        { "qwindowicon", true },
        { "qwindowtitle", true },
        { "reverse", false },
        { "session", true },
        { "style", true },
        { "stylesheet", true },
        { "widgetcount", false },
        { "qmljsdebugger", true },
        { "display", true },
        { "geometry", true },
        { "name", true },
        { "title", true },
        { "visual", true },
        { "ncols", true },
        { "cmap", false },
        { "im", true },
        { "inputstyle", true },
        { "nograb", false },
        { "dograb", false },
        { "sync", false },
        { "testability", false },
    };

    // Qt reads "-style x", "-style=x" and the same with two dashes. How many arguments
    // from `at` on are Qt's: 0 when the argument is not one of its options.
    qsizetype qtOptionLength(const QList<QByteArray>& arguments, qsizetype at)
    {
        QByteArray option = arguments.at(at);
        // Two dashes become one, so both spellings share the path below: "--style=x" turns into
        // "-style=x", then "style=x", and the name looked up is "style".
        if (option.startsWith("--"))
            option.remove(0, 1);
        if (!option.startsWith('-'))
            return 0;
        option.remove(0, 1);
        const qsizetype equals = option.indexOf('=');
        const QByteArray name = equals < 0 ? option : option.left(equals);
        for (const QtOption& known : kQtOptions) {
            if (name != known.name)
                continue;
            // A value after "=" sits in the same argument, so only one is consumed.
            if (!known.takesValue || equals >= 0)
                return 1;
            // An option that ends the list without its value counts as 1, which keeps the caller's
            // index within the list.
            return at + 1 < arguments.size() ? 2 : 1;
        }
        return 0;
    }

} // namespace

QList<QByteArray> WithoutQtOptions(const QList<QByteArray>& arguments)
{
    QList<QByteArray> left;
    for (qsizetype i = 0; i < arguments.size();) {
        if (arguments.at(i) == "--") {
            // The "--" is kept with what follows it, so that ParseCommandLine still takes
            // "-reverse" after it for a file.
            left += arguments.mid(i);
            break;
        }
        const qsizetype length = qtOptionLength(arguments, i);
        if (length == 0)
            left << arguments.at(i++);
        else
            i += length;
    }
    return left;
}

int QtArgumentCount(int argc, const char* const argv[])
{
    // Starts at 1 because argv[0] is the program. For "emblo -style x -- -reverse" the result is
    // 3, the index of "--" and so the count before it.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--") == 0)
            return i;
    return argc;
}

QString UsageText()
{
    return QStringLiteral("Usage: emblo [FILE...]\n"
                          "Draw icons and manage icon libraries.\n"
                          "\n"
                          "Icons (.ico) and 32x32 pictures (.bmp) open in the editor; programs,\n"
                          "DLLs and icon libraries (.exe, .dll, .icl) open in the library window.\n"
                          "\n"
                          "  -h, --help     show this text and exit\n"
                          "      --version  show the version and exit\n"
                          "      --         every argument after it names a file\n");
}

} // namespace emblo
