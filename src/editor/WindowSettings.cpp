/*
 * Picks the settings file for the editor's window, reads and writes the placement in it, and fits
 * a saved placement to the present screens. SettingsFileFor chooses between the program's own
 * folder and a configuration folder the caller names. ReadWindowPlacement and WriteWindowPlacement
 * must agree on section and key names. ClientSizeFor and TitleBarOnAScreen work on plain numbers
 * and expect saved values to be arbitrary.
 */
#include "editor/WindowSettings.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace emblo {

namespace {

    const QString kSection = QStringLiteral("EWindow");

    // The folder as the file system has it; one that does not exist, cleaned up.
    QString resolvedFolder(const QString& folder)
    {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
    }

} // namespace

QStringList SystemProgramFolders()
{
    return { QStringLiteral(EMBLO_INSTALL_BINDIR), QStringLiteral("/usr/bin"), QStringLiteral("/usr/sbin"),
        QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/bin"),
        QStringLiteral("/sbin") };
}

bool IsSystemProgramFolder(const QString& folder, const QStringList& systemFolders)
{
    const QString resolved = resolvedFolder(folder);
    // QDir takes an empty path for the current directory, so an empty entry would match whatever
    // folder the program was started from.
    for (const QString& system : systemFolders)
        if (!system.isEmpty() && resolvedFolder(system) == resolved)
            return true;
    return false;
}

QString SettingsFileFor(
    const QString& programFile, const QString& configHome, const QStringList& systemFolders)
{
    const QFileInfo program(programFile);
    // Only the last extension goes: "a.b.exe" gives "a.b.ini".
    const QString fileName = (program.suffix().isEmpty() ? program.fileName() : program.completeBaseName())
        + QStringLiteral(".ini");
    const QFileInfo folder(program.absolutePath());
    // Root can write to /usr/bin, but a file left there belongs to no package.
    if (folder.isDir() && folder.isWritable()
        && !IsSystemProgramFolder(program.absolutePath(), systemFolders))
        return QDir(program.absolutePath()).filePath(fileName);
    // This only names the path; the folder is not created here.
    return QDir(configHome).filePath(QStringLiteral("Emblo/") + fileName);
}

QString UserConfigHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value counts as unset, as the XDG base directory specification asks.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::home().filePath(QStringLiteral(".config"));
}

WindowPlacement ReadWindowPlacement(const TIniFile& ini, const WindowPlacement& designed)
{
    WindowPlacement placement = designed;
    placement.maximized = ini.ReadBool(kSection, QStringLiteral("State"), false);
    // The bounds returned here are still the designed ones.
    if (placement.maximized)
        return placement;
    placement.left = ini.ReadInteger(kSection, QStringLiteral("Left"), designed.left);
    placement.top = ini.ReadInteger(kSection, QStringLiteral("Top"), designed.top);
    placement.width = ini.ReadInteger(kSection, QStringLiteral("Width"), designed.width);
    placement.height = ini.ReadInteger(kSection, QStringLiteral("Height"), designed.height);
    return placement;
}

void WriteWindowPlacement(TIniFile& ini, const WindowPlacement& placement)
{
    if (placement.maximized) {
        ini.WriteBool(kSection, QStringLiteral("State"), true);
        return;
    }
    ini.WriteInteger(kSection, QStringLiteral("Left"), placement.left);
    ini.WriteInteger(kSection, QStringLiteral("Top"), placement.top);
    ini.WriteInteger(kSection, QStringLiteral("Width"), placement.width);
    ini.WriteInteger(kSection, QStringLiteral("Height"), placement.height);
}

QSize ClientSizeFor(
    QSize wantedOuter, QSize currentOuter, QSize currentClient, QSize designedClient, QSize available)
{
    // Bounded first: a saved size may be any 32-bit value, and the sums must not overflow.
    const QSize outer = wantedOuter.boundedTo(available).expandedTo(QSize(0, 0));
    // The frame's thickness cancels out: a 640 x 510 window around a 632 x 480 client, asked for
    // 800 x 600, gets a 792 x 570 client. The designed minimum comes last, so it wins even over
    // the available room.
    return (currentClient + outer - currentOuter).expandedTo(designedClient);
}

bool TitleBarOnAScreen(QPoint topLeft, int width, const QList<QRect>& screens)
{
    // 64 bits: a saved position may be any 32-bit value, and left + width must not overflow.
    const qint64 left = topLeft.x();
    const qint64 top = topLeft.y();
    // A width of zero or less counts as one pixel, which keeps gripWidth at 1 or more, so a screen
    // the window does not touch cannot pass.
    const qint64 right = left + qMax(width, 1);
    const qint64 gripWidth = qMin<qint64>(kTitleBarGrip.width(), right - left);
    for (const QRect& screen : screens) {
        const qint64 screenRight = qint64(screen.x()) + screen.width();
        const qint64 screenBottom = qint64(screen.y()) + screen.height();
        // Negative when the window lies wholly beside the screen. With a screen from 0 to 1920 and
        // a window 400 wide, left 1872 shows 48 pixels and passes; 1873 shows 47 and fails.
        const qint64 shownWidth = qMin(right, screenRight) - qMax(left, qint64(screen.x()));
        const bool gripHigh = top >= screen.y() && top + kTitleBarGrip.height() <= screenBottom;
        // Each screen is judged alone: pieces of the title bar on two neighbouring screens are not
        // added up.
        if (gripHigh && shownWidth >= gripWidth)
            return true;
    }
    return false;
}

} // namespace emblo
