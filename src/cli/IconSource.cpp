#include "IconSource.h"

#include "CursorSource.h"
#include "InputFile.h"

#include "library/16BitReader.h"
#include "library/32BitReader.h"
#include "library/OpenModule.h"
#include "platform/ByteReader.h"
#include "platform/ByteSource.h"
#include "platform/IcnsFile.h"
#include "platform/IcoDirectory.h"
#include "platform/IconTypes.h"

#include <QFileInfo>

namespace emblo {

namespace {

    // The header alone tells; the entries are read with the icon.
    IcoDirectory headerOf(const ByteSource& source)
    {
        ByteReader header
            = ByteReader(source, 0).sub(0, std::min<uint64_t>(source.size(), TIconHeader::Size));
        return readIcoDirectory(header);
    }

    bool hasIconHeader(const IcoDirectory& header)
    {
        return header.status != IcoDirectory::Status::NotIcon
            && header.status != IcoDirectory::Status::HeaderCutShort;
    }

    IconFile readIco(const QString& path, const std::shared_ptr<const ByteSource>& source)
    {
        auto icon = std::make_unique<TAdvancedIcon>();
        try {
            // The pictures stay in the file until used, as a module's do: a list reads
            // their headers only.
            icon->LoadFromIcoInPlace(source, path);
        } catch (const EResourceOveruse&) {
            throw;
        } catch (const EReadError&) {
            const QString where = whereCutShort(readIcoDirectory(*source), source->size());
            throw Exception(
                QStringLiteral("%1 is cut short: its directory names pictures beyond the end of the file%2.")
                    .arg(path, where.isEmpty() ? QString() : QStringLiteral(": ") + where));
        }
        QString name = iconNameOf(path);
        if (name.isEmpty())
            name = QStringLiteral("Icon 1"); // the library's default name for a first icon
        IconFile file { path, FileKind::Ico, {}, {}, {} };
        file.icons.push_back({ name, std::move(icon) });
        return file;
    }

    // A module's cursor groups come after its icon groups, so its first icon stays first.
    // Languages are given where the module has them, in step with the icons.
    void addCursorGroups(IconFile& file, std::vector<CursorGroup> groups)
    {
        if (groups.empty())
            return;
        const bool languages = !file.languages.empty() || file.kind != FileKind::Ne;
        file.cursors.assign(file.icons.size(), false);
        file.hotspots.resize(file.icons.size());
        for (CursorGroup& group : groups) {
            file.icons.push_back({ group.name, std::move(group.cursor) });
            if (languages)
                file.languages.push_back(group.language);
            file.cursors.push_back(true);
            file.hotspots.push_back(std::move(group.hotspots));
        }
    }

    IconFile read32Bit(const QString& path, T32BitReader& reader)
    {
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

    // A table that does not read costs the cursors only: the icons were read without them.
    void add16BitCursors(IconFile& file, T16BitReader& reader)
    {
        std::vector<CursorGroup> groups;
        try {
            groups = reader.ReadCursorGroups(file.cursorProblems);
        } catch (const EResourceOveruse&) {
            throw;
        } catch (const Exception& error) {
            file.cursorProblems << error.message();
        }
        addCursorGroups(file, std::move(groups));
    }

    IconFile read16Bit(
        const QString& path, T16BitReader& reader, const std::shared_ptr<const ByteSource>& source)
    {
        IconFile file { path, FileKind::Ne, {}, {}, {} };
        if (reader.Load()) {
            file.icons = std::move(reader.Icons);
        } else if (!T16BitReader::HoldsNoIconGroups(source)) {
            const QString reason = reader.ErrorMessage();
            throw Exception(
                reason.isEmpty() ? QStringLiteral("%1 is not a readable 16-bit module.").arg(path) : reason);
        }
        // A module without icons is a module all the same, and lists as one, with its cursors.
        add16BitCursors(file, reader);
        return file;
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
    IconFile file;
    const OpenedModule module = openModule(path, source);
    // Read only when the file is no module: most files listed in bulk are.
    const IcoDirectory header = module.pe || module.ne ? IcoDirectory() : headerOf(*source);
    if (module.pe)
        file = read32Bit(path, *module.pe);
    else if (module.ne)
        file = read16Bit(path, *module.ne, source);
    else if (hasIconHeader(header))
        file = readIco(path, source);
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
