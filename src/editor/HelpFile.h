#pragma once

#include <QString>

namespace emblo {

// Where the help file "Emblo.hlp" is: beside the program first, so a build tree or a copy
// unpacked anywhere finds its own; then in the installed data folder, where an installed
// program keeps its data (not beside it in /usr/bin). When neither has it, the path
// beside the program, so that the failure names the place looked first.
QString HelpFileFor(const QString& programFolder, const QString& dataFolder);

// The data folder of a program installed in `programFolder`: share/emblo beside its bin
// folder, as the install lays them out under any prefix.
QString InstalledDataFolder(const QString& programFolder);

} // namespace emblo
