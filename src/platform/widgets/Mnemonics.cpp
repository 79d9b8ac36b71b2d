#include "platform/widgets/Mnemonics.h"

#include <QSet>

namespace emblo {

namespace {

    // The position of the character after a lone '&', or -1.
    qsizetype markedAt(const QString& text)
    {
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != u'&')
                continue;
            if (text[i + 1] != u'&')
                return i + 1;
            ++i; // "&&" stands for one '&'
        }
        return -1;
    }

    // Where a new mark goes: a free letter at a word's start, else any free letter.
    qsizetype freePlace(const QString& text, const QSet<QChar>& taken)
    {
        for (bool wordStartsOnly : { true, false }) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar c = text[i];
                const bool wordStart = i == 0 || !text[i - 1].isLetterOrNumber();
                if (c.isLetterOrNumber() && (wordStart || !wordStartsOnly) && !taken.contains(c.toLower()))
                    return i;
            }
        }
        return -1;
    }

} // namespace

QStringList withMnemonics(const QStringList& texts)
{
    QSet<QChar> taken;
    for (const QString& text : texts)
        if (const qsizetype at = markedAt(text); at >= 0)
            taken.insert(text[at].toLower());
    QStringList result;
    for (const QString& text : texts) {
        const qsizetype place = markedAt(text) >= 0 ? -1 : freePlace(text, taken);
        if (place < 0) {
            result << text;
            continue;
        }
        taken.insert(text[place].toLower());
        result << text.left(place) + u'&' + text.mid(place);
    }
    return result;
}

} // namespace emblo
