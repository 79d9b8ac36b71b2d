#include "IconSource.h"

#include "CursorSource.h"
#include "InputFile.h"

#include "library/16BitReader.h"
#include "library/32BitReader.h"
#include "library/IconLibrary.h"
#include "platform/ByteReader.h"
#include "platform/ByteSource.h"
#include "platform/IcnsFile.h"
#include "platform/IcoDirectory.h"
#include "platform/IconTypes.h"
#include "platform/Streams.h"

#include <QFileInfo>

namespace emblo {

namespace {

    // The header alone tells; the entries are read with the icon.
    IcoDirectory headerOf(const ByteSource& source)
    {
        const QByteArray header = source.read(0, TIconHeader::Size).value_or(QByteArray());
        return readIcoDirectory(byteSpan(header));
    }

    bool hasIconHeader(const IcoDirectory& header)
    {
        return header.status != IcoDirectory::Status::NotIcon
            && header.status != IcoDirectory::Status::HeaderCutShort;
    }

    IconFile readIco(const QString& path, const ByteSource& source)
    {
        auto icon = std::make_unique<TAdvancedIcon>();
        try {
            icon->LoadFromIco(source, path);
        } catch (const EResourceOveruse&) {
            throw;
        } catch (const EReadError&) {
            throw Exception(
                QStringLiteral("%1 is cut short: its directory names pictures beyond the end of the file.")
                    .arg(path));
        }
        QString name = iconNameOf(path);
        if (name.isEmpty())
            name = QStringLiteral("Icon 1"); // the library's default name for a first icon
        IconFile file { path, FileKind::Ico, {}, {}, {} };
        file.icons.push_back({ name, std::move(icon) });
        return file;
    }

    // A module's cursor groups come after its icon groups, so its first icon stays first.
    void addCursorGroups(IconFile& file, std::vector<CursorGroup> groups)
    {
        if (groups.empty())
            return;
        file.cursors.assign(file.icons.size(), false);
        file.hotspots.resize(file.icons.size());
        for (CursorGroup& group : groups) {
            file.icons.push_back({ group.name, std::move(group.cursor) });
            file.languages.push_back(group.language);
            file.cursors.push_back(true);
            file.hotspots.push_back(std::move(group.hotspots));
        }
    }

    IconFile read32Bit(const QString& path, std::shared_ptr<const ByteSource> source)
    {
        T32BitReader reader(path, std::move(source));
        reader.SkipBrokenGroups = true;
        reader.EveryLanguage = true;
        reader.ReadCursors = true;
        if (!reader.Load())
            throw Exception(QStringLiteral("%1 is not a readable 32-bit or 64-bit Windows module. %2")
                                .arg(path, reader.ErrorMessage()));
        IconFile file { path, reader.Is64Bit ? FileKind::Pe32Plus : FileKind::Pe32, std::move(reader.Icons),
            std::move(reader.Languages), std::move(reader.Problems) };
        addCursorGroups(file, std::move(reader.Cursors));
        file.cursorProblems = std::move(reader.CursorProblems);
        return file;
    }

    IconFile read16Bit(const QString& path, const std::shared_ptr<const ByteSource>& source)
    {
        T16BitReader reader(path, source);
        if (reader.Load())
            return { path, FileKind::Ne, std::move(reader.Icons), {}, {} };
        // A module without icons is a module all the same, and lists as one.
        if (T16BitReader::HoldsNoIconGroups(source))
            return { path, FileKind::Ne, {}, {}, {} };
        const QString reason = reader.ErrorMessage();
        throw Exception(
            reason.isEmpty() ? QStringLiteral("%1 is not a readable 16-bit module.").arg(path) : reason);
    }

} // namespace

QString kindText(FileKind kind)
{
    switch (kind) {
    case FileKind::Ico:
        return QStringLiteral("ico");
    case FileKind::Pe32:
        return QStringLiteral("pe32");
    case FileKind::Pe32Plus:
        return QStringLiteral("pe32+");
    case FileKind::Ne:
        return QStringLiteral("ne");
    case FileKind::Icns:
        return QStringLiteral("icns");
    case FileKind::Cur:
        return QStringLiteral("cur");
    case FileKind::Ani:
        return QStringLiteral("ani");
    }
    return QString();
}

QString iconNameOf(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

IconFile readIconFile(const QString& path)
{
    const std::shared_ptr<const ByteSource> source = openInputFile(path);
    bool is32Bit = false;
    IconFile file;
    const IcoDirectory header = headerOf(*source);
    if (IsModuleFile(*source, is32Bit))
        file = is32Bit ? read32Bit(path, source) : read16Bit(path, source);
    else if (hasIconHeader(header))
        file = readIco(path, *source);
    else if (looksLikeIcns(source->read(0, 4).value_or(QByteArray())))
        file = readIcnsFile(path, *source);
    else if (header.isCursor())
        file = readCurFile(path, source);
    else if (isAnimatedCursorFile(*source))
        file = readAniFile(path, source);
    else
        throw Exception(
            QStringLiteral("%1 is neither an icon or cursor file nor a Windows module or icon library.")
                .arg(path));
    file.size = source->size();
    return file;
}

} // namespace emblo
