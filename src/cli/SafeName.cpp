#include "SafeName.h"

#include <QRegularExpression>

namespace emblo {

namespace {

    const QChar kReplacement = QLatin1Char('_');

    // Separators of every system, characters Windows forbids in names, and controls.
    bool isUnsafe(QChar c)
    {
        static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || c.isSurrogate()
            || forbidden.contains(c);
    }

    // Lone surrogates cannot be written as UTF-8; a pair stays together.
    QString replaceUnsafe(const QString& name)
    {
        QString result;
        result.reserve(name.size());
        for (qsizetype i = 0; i < name.size(); ++i) {
            const QChar c = name.at(i);
            if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
                result += c;
                result += name.at(++i);
            } else {
                result += isUnsafe(c) ? kReplacement : c;
            }
        }
        return result;
    }

    bool isStripped(QChar c)
    {
        return c == QLatin1Char('.') || c == QLatin1Char('-') || c.isSpace();
    }

    // Cuts at a character boundary so that the UTF-8 form fits the limit.
    QString limitBytes(const QString& name, int maxBytes)
    {
        int bytes = 0;
        qsizetype end = 0;
        while (end < name.size()) {
            const qsizetype step = name.at(end).isHighSurrogate() ? 2 : 1;
            const int size = int(name.mid(end, step).toUtf8().size());
            if (bytes + size > maxBytes)
                break;
            bytes += size;
            end += step;
        }
        return name.left(end);
    }

    QString trimmed(QString name)
    {
        qsizetype start = 0;
        while (start < name.size() && isStripped(name.at(start)))
            ++start;
        name.remove(0, start);
        // Trailing dots and blanks vanish on some systems, which would merge names.
        while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back().isSpace()))
            name.chop(1);
        return name;
    }

    // Device names that Windows opens instead of a file, whatever the extension.
    bool isDeviceName(const QString& name)
    {
        static const QRegularExpression device(
            QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
            QRegularExpression::CaseInsensitiveOption);
        return device.match(name).hasMatch();
    }

} // namespace

QString safeFileName(const QString& name, const QString& fallback)
{
    QString safe = replaceUnsafe(name);
    while (safe.contains(QStringLiteral("..")))
        safe.replace(QStringLiteral(".."), QStringLiteral("_"));
    safe = trimmed(limitBytes(trimmed(safe), kMaxSafeNameBytes));
    if (isDeviceName(safe))
        safe.prepend(kReplacement);
    return safe.isEmpty() ? fallback : safe;
}

QString UniqueNames::take(const QString& base, const QString& extension)
{
    QString candidate = base + extension;
    QString folded = candidate.toCaseFolded();
    if (taken_.contains(folded)) {
        // Suffixes below the kept one are all taken: they were handed out or skipped.
        auto next = nextSuffix_.find(folded);
        if (next == nextSuffix_.end())
            next = nextSuffix_.insert(folded, 2);
        int& suffix = next.value();
        do {
            candidate = base + QLatin1Char('-') + QString::number(suffix++) + extension;
            folded = candidate.toCaseFolded();
        } while (taken_.contains(folded));
    }
    taken_.insert(folded);
    return candidate;
}

} // namespace emblo
