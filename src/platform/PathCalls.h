#pragma once

#include <QByteArray>
#include <QString>
#include <sys/stat.h>

namespace emblo {

// System calls on a file name as the user gave it: its bytes are kept (FileNames.h), and a
// path longer than the system takes whole (PATH_MAX) is reached by opening its folders one
// at a time, each relative to the one before. Each returns as the call it stands for does:
// -1 with errno set on failure.

// The folder a name lies in, opened for the *at calls, and the name's last part in it. For
// a path the system takes whole, the folder is the current one and the part the whole path,
// so nothing is opened and the calls behave exactly as their plain forms.
class PathInFolder {
public:
    explicit PathInFolder(const QString& name);
    ~PathInFolder();
    PathInFolder(const PathInFolder&) = delete;
    PathInFolder& operator=(const PathInFolder&) = delete;

    // False, with errno set, when a folder on the way could not be opened.
    bool reached() const { return folder_ != kUnreached; }
    int folder() const { return folder_; }
    const char* leaf() const { return leaf_.constData(); }
    const QByteArray& leafBytes() const { return leaf_; }

private:
    static constexpr int kUnreached = -2;
    int folder_ = kUnreached;
    bool owned_ = false;
    QByteArray leaf_;
};

int openFile(const QString& name, int flags, mode_t mode = 0);
// Follows a link at the name, as stat does; linkStatus does not, as lstat.
int fileStatus(const QString& name, struct stat& status);
int linkStatus(const QString& name, struct stat& status);
int removeFile(const QString& name);
// Creates the folder and the folders above it that are missing, as mkdir -p; 0 when it
// exists already.
int makeFolders(const QString& name);

// The name with the symbolic links at its end followed (a link to a link, at most 40),
// so a save replaces the file a link leads to and keeps the link, as Qt's save file
// does; the name itself when it is no link or a link cannot be read.
QString withLinksFollowed(const QString& name);

} // namespace emblo
