#pragma once

#include "library/IconList.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

namespace emblo {

enum class FileKind { Ico, Pe32, Pe32Plus, Ne, Icns, Cur, Ani };

// "ico", "pe32", "pe32+", "ne", "icns", "cur" or "ani".
QString kindText(FileKind kind);

// The icons of one file, in the file's order.
struct IconFile {
    QString path;
    FileKind kind = FileKind::Ico;
    NamedIconList icons;
    // A 32-bit module's icons: the language of each, in step with icons. A group held in
    // several languages is one icon per language. Empty for other kinds.
    std::vector<quint32> languages;
    // Groups that could not be read, each a sentence; the other icons are still here.
    QStringList problems;
    uint64_t size = 0; // of the file, in bytes
    // In step with icons where a file holds cursors (shorter when the rest are icons):
    // whether each is a cursor, and a cursor's hotspot for each of its images.
    std::vector<bool> cursors {};
    std::vector<std::vector<QPoint>> hotspots {};
    // Cursor groups of a module that could not be read: problems for the commands that
    // take cursors, nothing for those that make icon libraries.
    QStringList cursorProblems {};
    // An animated cursor's steps in playing order: the icon each shows (none where its
    // frame was left out) and for how long, in jiffies (1/60 s), where the file says.
    // Empty for other kinds.
    struct Step {
        std::optional<size_t> icon;
        std::optional<uint32_t> jiffies;
    };
    std::vector<Step> steps {};
    bool isCursor(size_t icon) const { return icon < cursors.size() && cursors[icon]; }
};

// Reads a file by its content, as the library does: "MZ" with "PE" or "NE" is a
// module (an .icl library is one or the other), an icon header is an .ico file and
// gives one icon named after the file. Throws Exception with the reason otherwise.
// A 32-bit module's group that names an absent picture is left out and noted in
// problems, so that one broken group does not cost the others. Each language of a
// group takes its pictures in that language where the module has them.
IconFile readIconFile(const QString& path);

// The name an .ico file's icon takes: the file name without its folder and last
// extension ("a.b.ico" gives "a.b"); empty for ".ico".
QString iconNameOf(const QString& path);

class ByteSource;

// An .icns file as one icon named after the file, its pictures as PNG images in the
// file's order; members that cannot be decoded are noted in problems and skipped.
IconFile readIcnsFile(const QString& path, const ByteSource& source);

} // namespace emblo
