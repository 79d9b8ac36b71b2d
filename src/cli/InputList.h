#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

namespace emblo {

class Console;

// The files one command works on: the names on the command line, the names of a list
// (--files-from, one a line or NUL-separated with -0), and with -r every regular file
// under the folders among them.
class InputList {
public:
    InputList();
    void addTo(QCommandLineParser& parser) const;

    // The files in order, their names keeping their bytes (FileNames.h). A list or folder
    // that cannot be read is reported as a failure and the rest go on. Throws EUsage when
    // no file is named at all and no list was given, or -0 comes without a list.
    QStringList files(const QCommandLineParser& parser, const QString& command, Console& console) const;
    // Whether a list or -r was asked for.
    bool isSet(const QCommandLineParser& parser) const;

private:
    QCommandLineOption filesFrom_;
    QCommandLineOption nul_;
    QCommandLineOption recursive_;
};

// The names of a list as its bytes give them: one a line (a final line without its break
// counts) or, with nulSeparated, separated by NUL bytes; empty entries are skipped.
QStringList namesOfList(const QByteArray& bytes, bool nulSeparated);

// Every regular file under the folder, folders in name order, depth first. Symbolic links
// are neither followed nor listed, so the walk never leaves the folder's tree and a link
// loop cannot make it circle; a folder that cannot be read is reported and skipped.
QStringList filesUnder(const QString& folder, Console& console);

} // namespace emblo
