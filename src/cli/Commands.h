#pragma once

#include "IconSource.h"
#include "platform/Exception.h"

#include <QCommandLineParser>
#include <QStringList>

namespace emblo {

class Console;

// A command line the tool cannot follow; exit status 2.
class EUsage : public Exception {
public:
    using Exception::Exception;
};

// Runs the whole tool on its arguments (without the program's own name) and
// returns the exit status: 0 done, 1 when a file failed, 2 for a wrong command line.
int runTool(const QStringList& arguments);

// The same for the arguments as the system gave them. A name whose bytes do not survive
// the way to text would name another file, so the tool then refuses the command line.
int runTool(const QList<QByteArray>& arguments);

// The help text of the tool (empty command) or of one command; empty when the
// command does not exist.
QString helpText(const QString& command);
QString versionText();

// Parses one command's arguments with its options and --help. Returns false when
// the help was asked for and printed; throws EUsage for unknown options.
bool parseCommand(
    QCommandLineParser& parser, const QString& command, const QStringList& arguments, Console& console);

// Reads a file and reports each icon group left out as a failure of that file (cursor
// groups are not looked at: this is for the commands that make icon libraries).
IconFile readIconFileReporting(const QString& path, Console& console);

// The commands; each returns normally with failures counted by the console, or
// throws EUsage.
void runList(const QStringList& arguments, Console& console);
void runExtract(const QStringList& arguments, Console& console);
void runPack(const QStringList& arguments, Console& console);
void runConvert(const QStringList& arguments, Console& console);
void runThumbnail(const QStringList& arguments, Console& console);
void runMake(const QStringList& arguments, Console& console);

} // namespace emblo
