#include "PicturesNotKept.h"

#include "library/IconList.h"

#include <QHash>

namespace emblo {

void PicturesNotKept::note(int icon, const QString& reason)
{
    notKept_.insert(icon);
    if (!reasons_.contains(reason))
        reasons_ << reason;
}

void PicturesNotKept::throwIfAny(const QString& target) const
{
    if (notKept_.empty())
        return;
    // An icon is named as the user finds it in the list: by its name, and by its place
    // too where another icon has the same name.
    QHash<QString, int> named;
    for (int i = 0; i < icons_.Count(); ++i)
        ++named[icons_.Name(i)];
    QStringList icons;
    for (const int icon : notKept_) {
        const QString& name = icons_.Name(icon);
        icons << (named.value(name) > 1
                ? QStringLiteral("\"%1\" (icon %2)").arg(name, QString::number(icon + 1))
                : QStringLiteral("\"%1\"").arg(name));
    }
    const bool one = icons.size() == 1;
    const QString last = icons.takeLast();
    const QString which = one
        ? QStringLiteral("the icon %1").arg(last)
        : QStringLiteral("the icons %1 and %2").arg(icons.join(QStringLiteral(", ")), last);
    QString message
        = QStringLiteral("Cannot write %1: the pictures of %2 cannot be kept, so nothing was written. %3")
              .arg(target, which, reasons_.join(QLatin1Char(' ')));
    if (int(notKept_.size()) < icons_.Count())
        message += one ? QStringLiteral(" The other icons can be saved once it is deleted.")
                       : QStringLiteral(" The other icons can be saved once these are deleted.");
    throw EReadError(message);
}

} // namespace emblo
