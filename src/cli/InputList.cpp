/*
 * Works out which files a command is to handle, from its arguments, a list read from a file or
 * standard input, and the folders among them. The options are registered with addTo before the
 * parser runs; files then gathers the names and, with -r, replaces each folder by the regular
 * files below it. Wrong usage throws EUsage, but a list or folder that cannot be read is reported
 * to the console and adds no names. Names cross between QString and raw bytes through one pair of
 * helpers, so that the list and the folder walk treat them alike.
 */
#include "InputList.h"

#include "Commands.h"
#include "Console.h"
#include "platform/FileErrors.h"
#include "platform/FileNames.h"
#include "platform/PathCalls.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace emblo {

namespace fs = std::filesystem;

namespace {

    fs::path pathOf(const QString& name)
    {
        const QByteArray bytes = bytesOfFileName(name);
        return fs::path(std::string(bytes.constData(), size_t(bytes.size())));
    }

    // Standard input is read as bytes: a list may name files whose names are not text.
    QByteArray readAll(std::FILE* stream)
    {
        QByteArray bytes;
        char chunk[65536];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
            bytes.append(chunk, qsizetype(got));
        return bytes;
    }

    // False also when the status cannot be had, so a missing name passes through files() as a
    // plain file name.
    bool isFolder(const QString& name)
    {
        struct stat status { };
        return fileStatus(name, status) == 0 && S_ISDIR(status.st_mode);
    }

    // The list's bytes; a failure when it cannot be read.
    std::optional<QByteArray> listBytes(const QString& name, Console& console)
    {
        if (name == QLatin1String("-"))
            return readAll(stdin);
        // Opened as a stream and blocking: a list is often a pipe (`--files-from <(find ...)`).
        if (!isFolder(name)) {
            const int descriptor = openFile(name, O_RDONLY | O_CLOEXEC);
            if (std::FILE* stream = descriptor >= 0 ? ::fdopen(descriptor, "rb") : nullptr) {
                // fclose also closes the descriptor under the stream; the close below is for a
                // descriptor that fdopen did not take over.
                QByteArray bytes = readAll(stream);
                std::fclose(stream);
                return bytes;
            }
            if (descriptor >= 0)
                ::close(descriptor);
        }
        const QString reason = isFolder(name) ? QStringLiteral("it is a folder") : openFailureReason(name);
        console.fail(name,
            QStringLiteral("The file list %1 cannot be read: %2; none of its files were read.")
                .arg(name, reason.isEmpty() ? QStringLiteral("it cannot be read") : reason));
        return std::nullopt;
    }

    // The entries of one folder in name order, or nothing when it cannot be read.
    std::vector<fs::directory_entry> entriesOf(const fs::path& folder, Console& console)
    {
        std::error_code error;
        std::vector<fs::directory_entry> entries;
        // The error_code forms keep a failing folder from throwing; error is tested before the
        // iterator is used again.
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            entries.push_back(*it);
        if (error) {
            const QString name = fileNameFromBytes(QByteArray::fromStdString(folder.native()));
            console.fail(name,
                QStringLiteral("The folder %1 cannot be read: %2; its files were skipped.")
                    .arg(name, QString::fromStdString(error.message()).toLower()));
            // A folder that fails halfway gives nothing, not the entries found so far, which
            // matches the message.
            return {};
        }
        // The system lists entries in no particular order; sorting makes the result repeatable.
        std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
        return entries;
    }

    void addName(const QByteArray& bytes, QStringList& names)
    {
        names << fileNameFromBytes(bytes);
    }

} // namespace

InputList::InputList()
    : filesFrom_(QStringLiteral("files-from"), QString(), QStringLiteral("FILE"))
    , nul_(QStringLiteral("0"))
    , recursive_(QStringList { QStringLiteral("r"), QStringLiteral("recursive") })
{
}

void InputList::addTo(QCommandLineParser& parser) const
{
    parser.addOptions({ filesFrom_, nul_, recursive_ });
}

bool InputList::isSet(const QCommandLineParser& parser) const
{
    return parser.isSet(filesFrom_) || parser.isSet(nul_) || parser.isSet(recursive_);
}

QStringList InputList::files(const QCommandLineParser& parser, const QString& command, Console& console) const
{
    // Checked before anything is read, so a usage error does not first wait on standard input.
    if (parser.isSet(nul_) && !parser.isSet(filesFrom_))
        throw EUsage(
            QStringLiteral("-0 says how the list of --files-from is separated, and no list was given."));
    QStringList named = parser.positionalArguments();
    // With a list given, no arguments are needed, and an empty list gives an empty result, not a
    // usage error.
    if (named.isEmpty() && !parser.isSet(filesFrom_))
        throw EUsage(QStringLiteral("%1 needs at least one file.").arg(command));
    if (parser.isSet(filesFrom_)) {
        const QString listName = parser.value(filesFrom_);
        if (listName.isEmpty())
            throw EUsage(QStringLiteral("The name of the file list is empty."));
        // Names from the list follow those from the command line, and duplicates stay. When the
        // list cannot be read, the command line's names are still returned.
        if (const std::optional<QByteArray> bytes = listBytes(listName, console))
            named += namesOfList(*bytes, parser.isSet(nul_));
    }
    // Without -r a folder is handed on under its own name like any other argument.
    if (!parser.isSet(recursive_))
        return named;
    QStringList files;
    for (const QString& name : named) {
        if (isFolder(name))
            files += filesUnder(name, console);
        else
            files << name;
    }
    return files;
}

QStringList namesOfList(const QByteArray& bytes, bool nulSeparated)
{
    QStringList names;
    const char separator = nulSeparated ? '\0' : '\n';
    // A closing separator leaves an empty last entry: "a\nb\n" splits into "a", "b" and "", and
    // the last is dropped, as blank lines are.
    for (const QByteArray& entry : bytes.split(separator)) {
        if (!entry.isEmpty())
            addName(entry, names);
    }
    return names;
}

QStringList filesUnder(const QString& folder, Console& console)
{
    QStringList files;
    // Depth first in name order without recursion: a deep tree cannot exhaust the stack.
    // The folder named is followed even when it is a link: the user chose it.
    std::vector<fs::directory_entry> pending = entriesOf(pathOf(folder), console);
    // The next entry is taken from the back, so the list is held in reverse: a, b, c is stored as
    // c, b, a.
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        const fs::directory_entry entry = pending.back();
        pending.pop_back();
        std::error_code error;
        // symlink_status looks at the link itself, so links met below the named folder are skipped
        // and one pointing to a parent cannot make the walk endless.
        const fs::file_status status = entry.symlink_status(error);
        if (error || fs::is_symlink(status))
            continue;
        if (fs::is_directory(status)) {
            const std::vector<fs::directory_entry> entries = entriesOf(entry.path(), console);
            // Added in reverse for the same reason: with c waiting and folder b holding x and y,
            // pending becomes c, y, x, so b's contents come out before c.
            pending.insert(pending.end(), entries.rbegin(), entries.rend());
        } else if (fs::is_regular_file(status)) {
            addName(QByteArray::fromStdString(entry.path().native()), files);
        }
    }
    return files;
}

} // namespace emblo
