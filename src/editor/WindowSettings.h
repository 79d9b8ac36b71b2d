#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace emblo {

class TIniFile;

// The folders installed programs live in: this build's install folder for programs and
// the system's own (/usr/bin, /bin, ...). Settings written there would belong to no user
// and outlive the package that put the program there.
QStringList SystemProgramFolders();

// Whether the folder is one of those, symbolic links resolved (/bin may be /usr/bin).
bool IsSystemProgramFolder(const QString& folder, const QStringList& systemFolders);

// Where the editor keeps its window position: the program file's path with its extension
// replaced by ".ini". When the program's folder is a system one or cannot be written (an
// installed program), the file of the same name lives in <configHome>/Emblo instead.
QString SettingsFileFor(const QString& programFile, const QString& configHome,
    const QStringList& systemFolders = SystemProgramFolders());

// $XDG_CONFIG_HOME, or ~/.config when it is not set.
QString UserConfigHome();

// The window placement as the settings file holds it (section "EWindow").
struct WindowPlacement {
    bool maximized = false;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// "State" first: when it is not 0 the window is maximised and nothing else is read.
// Otherwise each of the four keys falls back to its designed value.
WindowPlacement ReadWindowPlacement(const TIniFile& ini, const WindowPlacement& designed);

// "State"=1 alone when maximised, otherwise "Left", "Top", "Width", "Height" in this order.
// The first write that fails throws, and the keys after it are not written.
void WriteWindowPlacement(TIniFile& ini, const WindowPlacement& placement);

// The client area that gives the window the outer size asked for, the window now being
// `currentOuter` around a client area of `currentClient`: the client area grows or shrinks
// by the difference, the outer size no larger than `available` (the screen's room), and
// the client area never smaller than `designedClient`, which would cut off controls.
QSize ClientSizeFor(
    QSize wantedOuter, QSize currentOuter, QSize currentClient, QSize designedClient, QSize available);

// The part of the title bar a user must reach to drag a window back: a saved position
// that leaves less than this on every screen (after a monitor was unplugged) is not used.
inline constexpr QSize kTitleBarGrip { 48, 24 };

// Whether a window of that width at that place has a piece of its title bar of the grip's
// size wholly on one of the screens (a window narrower than the grip needs its full width).
bool TitleBarOnAScreen(QPoint topLeft, int width, const QList<QRect>& screens);

} // namespace emblo
