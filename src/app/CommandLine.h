#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace emblo {

// What the program is asked on its command line: `emblo [FILE...]`, `--help`, `--version`.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QStringList files;
    QString error; // the message for Action::Error
};

// Reads the arguments after the program's name. --help and --version win wherever they
// stand before "--"; an unknown option is an error; everything else names a file.
CommandLine ParseCommandLine(const QStringList& arguments);

// The same for the arguments as the system gave them; names keep their bytes (FileNames.h).
CommandLine ParseSystemArguments(const QList<QByteArray>& arguments);

// How many of argv's entries Qt may see: those before "--". After it every argument
// names a file, which Qt would otherwise take for its own option ("-reverse",
// "-stylesheet F").
int QtArgumentCount(int argc, const char* const argv[]);

// The arguments without the options Qt's application object would take for its own
// (-platform NAME, -style=NAME, --reverse ...), up to "--". What is left can be checked
// before any window system is reached, so a mistake is reported without a display.
QList<QByteArray> WithoutQtOptions(const QList<QByteArray>& arguments);

// The text --help prints.
QString UsageText();

} // namespace emblo
