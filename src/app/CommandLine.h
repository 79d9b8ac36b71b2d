#pragma once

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

// The text --help prints.
QString UsageText();

} // namespace emblo
