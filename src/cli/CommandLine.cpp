/*
 * Turns the tool's arguments into one call of a command, and what comes of it into the exit
 * status. The byte form of runTool makes text of the arguments and passes them to the text form,
 * which answers help and version requests itself and looks up other first words in a table. The
 * command found gets the arguments after its name. Failures of files are counted by the console
 * rather than thrown, so the status is read from there once the command has returned.
 */
#include "Commands.h"

#include "Console.h"
#include "platform/FileNames.h"

#include <map>

namespace emblo {

namespace {

    using Command = void (*)(const QStringList&, Console&);

    const std::map<QString, Command>& commands()
    {
        static const std::map<QString, Command> table {
            { QStringLiteral("list"), runList },
            { QStringLiteral("extract"), runExtract },
            { QStringLiteral("pack"), runPack },
            { QStringLiteral("convert"), runConvert },
            { QStringLiteral("thumbnail"), runThumbnail },
            { QStringLiteral("make"), runMake },
        };
        return table;
    }

    // Returns the exit status so that callers can return the call itself. With the command "list"
    // the hint reads "emblo-lib list --help", with an empty one "emblo-lib --help".
    int usageError(Console& console, const QString& message, const QString& command)
    {
        console.complain(message);
        console.complain(QStringLiteral("Run 'emblo-lib %1--help' to see how it is used.")
                             .arg(command.isEmpty() ? QString() : command + QLatin1Char(' ')));
        return 2;
    }

} // namespace

bool parseCommand(
    QCommandLineParser& parser, const QString& command, const QStringList& arguments, Console& console)
{
    const QCommandLineOption help(QStringList { QStringLiteral("h"), QStringLiteral("help") });
    parser.addOption(help);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    // parse() reports an error back where process() would end the program. It takes the first
    // string as the program's name, so the command goes there and is not read as an argument.
    if (!parser.parse(QStringList { QStringLiteral("emblo-lib ") + command } + arguments))
        throw EUsage(parser.errorText().endsWith(QLatin1Char('.')) ? parser.errorText()
                                                                   : parser.errorText() + QLatin1Char('.'));
    // Looked at only after a successful parse: an unknown option beside --help throws instead of
    // printing the help.
    if (parser.isSet(help)) {
        console.print(helpText(command));
        return false;
    }
    return true;
}

IconFile readIconFileReporting(const QString& path, Console& console)
{
    IconFile file = readIconFile(path);
    // Each problem counts as a failure, so the exit status becomes 1 although the icons that could
    // be read are still returned.
    for (const QString& problem : file.problems)
        console.fail(path, problem);
    return file;
}

int runTool(const QStringList& arguments)
{
    Console console;
    if (arguments.isEmpty())
        return usageError(console, QStringLiteral("No command was given."), QString());
    const QString& first = arguments.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        // value(1) is empty when nothing follows "help", which asks for the tool's general text.
        const QString command = first == QLatin1String("help") ? arguments.value(1) : QString();
        const QString text = helpText(command);
        if (text.isEmpty())
            return usageError(console, QStringLiteral("'%1' is not a command.").arg(command), QString());
        console.print(text);
        return 0;
    }
    if (first == QLatin1String("--version")) {
        console.print(versionText());
        return 0;
    }
    const auto found = commands().find(first);
    if (found == commands().end())
        return usageError(console, QStringLiteral("'%1' is not a command.").arg(first), QString());
    try {
        found->second(arguments.mid(1), console);
    } catch (const EUsage& error) {
        return usageError(console, error.message(), first);
    } catch (const std::exception& error) {
        // Commands report their files' errors themselves; this is the last resort.
        console.complain(messageOf(error));
        return 1;
    }
    // Clears a progress line still on the terminal, so that the shell's prompt does not land
    // behind it.
    console.endProgress();
    return console.failures() == 0 ? 0 : 1;
}

int runTool(const QList<QByteArray>& arguments)
{
    QStringList texts;
    // Names keep their bytes, so one that is not UTF-8 still names its file.
    for (const QByteArray& argument : arguments)
        texts << fileNameFromBytes(argument);
    return runTool(texts);
}

} // namespace emblo
