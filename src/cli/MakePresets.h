#pragma once

#include "icons/IconFromPictures.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <set>
#include <vector>

namespace emblo {

// The icon sets `make --preset` writes, each with the sizes its platform's guidelines
// name (the man page gives the source of each list).
enum class Preset { Windows, Favicon, Hicolor, Macos };

std::optional<Preset> presetNamed(const QString& name);
QString presetName(Preset preset);

// windows and macos write one file; favicon and hicolor a folder of files.
bool presetWritesFolder(Preset preset);
// The file name OUT must end with for a preset that writes one file (".ico", ".icns").
QString presetExtension(Preset preset);

struct SetOptions {
    bool classic = false; // windows: 8- and 4-bit images too
    ColourReduction reduction;
    QString name; // hicolor: the icon's name in the tree
};

// One file of a set: its path within the folder (empty for the one file a file preset
// writes) and its bytes.
struct SetFile {
    QString path;
    QByteArray bytes;
};

// Every pixel side the preset takes from the masters.
std::set<int> presetSides(Preset preset);

// Every file of the set, built in memory so that nothing is written when one fails.
// Throws Exception when a size cannot be made.
std::vector<SetFile> makeSet(Preset preset, const MasterPictures& masters, const SetOptions& options);

// The windows preset's sizes: what make takes for an SVG drawing without --sizes.
std::vector<int> windowsSides();

} // namespace emblo
