/*
 * Keeps named icons in order and owns them. Access by index goes through check, which throws
 * EListError when out of range. The pointer Icon returns is valid only while its entry stays in
 * the list.
 */
#include "IconList.h"

#include "LibraryErrors.h"

namespace emblo {

void TIconList::check(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(index);
}

const QString& TIconList::Name(int index) const
{
    check(index);
    return items_[size_t(index)].name;
}

void TIconList::SetName(int index, const QString& name)
{
    check(index);
    items_[size_t(index)].name = name;
}

TAdvancedIcon* TIconList::Icon(int index)
{
    check(index);
    return items_[size_t(index)].icon.get();
}

const TAdvancedIcon* TIconList::Icon(int index) const
{
    check(index);
    return items_[size_t(index)].icon.get();
}

void TIconList::AddIcon(const QString& name, std::unique_ptr<TAdvancedIcon> icon)
{
    if (!icon)
        return;
    // The default name comes from the count alone, so it can repeat a name.
    QString finalName = name.isEmpty() ? QStringLiteral("Icon %1").arg(Count() + 1) : name;
    // With three icons an unnamed one becomes "Icon 4"; delete the first, and the next unnamed one
    // is "Icon 4" again.
    items_.push_back({ std::move(finalName), std::move(icon) });
}

void TIconList::Delete(int index)
{
    check(index);
    items_.erase(items_.begin() + index);
}

void TIconList::Clear()
{
    items_.clear();
}

// Frees the old icons, then moves the new entries in unchecked, without AddIcon's null test or
// default names.
void TIconList::Assign(NamedIconList&& items)
{
    Clear();
    for (NamedIcon& item : items)
        items_.push_back(std::move(item));
    items.clear();
}

} // namespace emblo
