#pragma once

#include "icons/AdvancedIcon.h"

#include <QString>
#include <memory>
#include <vector>

namespace emblo {

// One named icon; the name is for display only.
struct NamedIcon {
    QString name;
    std::unique_ptr<TAdvancedIcon> icon;
};

// The icons a reader hands to a library, in the reader's order.
using NamedIconList = std::vector<NamedIcon>;

// The named icons of a library, in display order. The list owns its icons; names
// need not be unique and no item holds a null icon. Indexes outside the list raise
// EListError "List index out of bounds (%d)".
class TIconList {
public:
    int Count() const { return int(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }

    const QString& Name(int index) const;
    // Renames; the icon stays.
    void SetName(int index, const QString& name);
    // The icon, to change through a list that may be changed, or to look at.
    TAdvancedIcon* Icon(int index);
    const TAdvancedIcon* Icon(int index) const;

    // Appends the icon under the name; an empty name becomes "Icon <Count + 1>".
    // A null icon is ignored.
    void AddIcon(const QString& name, std::unique_ptr<TAdvancedIcon> icon);
    // Frees the icon at the index and removes it.
    void Delete(int index);
    // Frees every icon.
    void Clear();
    // Frees the old icons, then takes over the given names and icons in order.
    void Assign(NamedIconList&& items);

private:
    void check(int index) const;

    NamedIconList items_;
};

} // namespace emblo
