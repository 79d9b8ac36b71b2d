#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace emblo {

// Icon names come from the files being read, so they are outside input: before a
// name becomes part of a file name it loses path separators, "..", control
// characters, characters other systems forbid, leading dots, dashes and blanks,
// and is cut to a length that leaves room for suffixes within common name limits;
// a Windows device name ("CON", "lpt1.x") gets a leading '_'. A name with nothing
// left becomes the fallback.
QString safeFileName(const QString& name, const QString& fallback = QStringLiteral("icon"));

// The longest safe name, in UTF-8 bytes.
inline constexpr int kMaxSafeNameBytes = 120;

// Hands out file names unique within one run, compared without regard to case so
// that the files stay apart on case-insensitive file systems too. A taken name gets
// the first free suffix "-2", "-3", ... before its extension. The next suffix to
// try is kept per name, so thousands of icons of one name cost linear time.
class UniqueNames {
public:
    // base must already be safe; extension includes its dot (".ico").
    QString take(const QString& base, const QString& extension);

private:
    QSet<QString> taken_; // case-folded
    QHash<QString, int> nextSuffix_; // case-folded base and extension -> suffix to try next
};

} // namespace emblo
