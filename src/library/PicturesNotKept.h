#pragma once

#include "platform/Exception.h"

#include <QString>
#include <QStringList>
#include <set>

namespace emblo {

class TIconList;

// The icons whose pictures could not be read while a library was written (their file
// was cut short or changed since it was opened, say), gathered over the whole write so
// that the one error says exactly which icons cannot be kept, and why.
class PicturesNotKept {
public:
    explicit PicturesNotKept(const TIconList& icons)
        : icons_(icons)
    {
    }

    // Runs read, noting the icon when it throws EReadError.
    template <typename Read> void tryFor(int icon, Read read)
    {
        try {
            read();
        } catch (const EReadError& error) {
            note(icon, error.message());
        }
    }

    // Throws EReadError naming the target, the icons noted and the reasons; nothing when
    // every picture was read.
    void throwIfAny(const QString& target) const;

private:
    void note(int icon, const QString& reason);

    const TIconList& icons_;
    std::set<int> notKept_;
    QStringList reasons_; // each once, in the order met
};

} // namespace emblo
