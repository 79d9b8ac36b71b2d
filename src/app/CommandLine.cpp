#include "app/CommandLine.h"

#include "platform/FileErrors.h"

#include <QFile>
#include <cstring>

namespace emblo {

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (optionsEnded || !argument.startsWith(u'-') || argument == QLatin1String("-")) {
            line.files << argument;
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            help = true;
        } else if (argument == QLatin1String("--version")) {
            version = true;
        } else if (line.error.isEmpty()) {
            line.error = QStringLiteral("emblo: the option %1 is not known; emblo --help lists the options.")
                             .arg(argument);
        }
    }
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
    QStringList texts;
    QStringList undecodable;
    for (const QByteArray& argument : arguments) {
        texts << QFile::decodeName(argument);
        if (!nameSurvivesDecoding(argument))
            undecodable << texts.last();
    }
    CommandLine line = ParseCommandLine(texts);
    for (const QString& name : undecodable)
        if (line.files.removeOne(name))
            line.undecodable << name;
    return line;
}

int QtArgumentCount(int argc, const char* const argv[])
{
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
