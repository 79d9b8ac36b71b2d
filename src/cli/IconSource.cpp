#include "IconSource.h"

#include "InputFile.h"

#include "icons/IconTypes.h"
#include "library/16BitReader.h"
#include "library/IconLibrary.h"
#include "platform/ByteReader.h"
#include "platform/PeModule.h"
#include "platform/Streams.h"

#include <QFileInfo>

namespace emblo {

namespace {

    bool hasIconHeader(const QByteArray& bytes)
    {
        ByteReader in(bytes);
        const TIconHeader header = TIconHeader::Read(in);
        return in.ok() && header.IsIcon();
    }

    IconFile readIco(const QString& path, const QByteArray& bytes)
    {
        auto icon = std::make_unique<TAdvancedIcon>();
        TMemoryStream stream(bytes);
        uint16_t count = 0;
        icon->ReadHeader(stream, count);
        try {
            for (uint16_t i = 0; i < count; ++i)
                icon->Images().Add(TFileIconImage::CreateFromStream(stream));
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

    IconFile read32Bit(const QString& path, const QByteArray& bytes)
    {
        const auto module = PeModule::fromBytes(bytes);
        if (!module)
            throw Exception(
                QStringLiteral("%1 is not a readable 32-bit or 64-bit Windows module.").arg(path));
        IconFile file { path, module->is64Bit() ? FileKind::Pe32Plus : FileKind::Pe32, {}, {}, {} };
        for (const ResourceVariant& group : module->variants(RT_GROUP_ICON)) {
            // As the library's reader does: a group whose header is not an icon's
            // still becomes an icon, without images.
            auto icon = std::make_unique<TAdvancedIcon>();
            try {
                icon->LoadFromResource(LanguageView(*module, group.language), group.name);
            } catch (const EResNotFound& error) {
                file.problems << QStringLiteral("icon \"%1\" was left out: %2.")
                                     .arg(resourceNameText(group.name), error.message());
                continue;
            } catch (const EResourceOveruse&) {
                throw; // the module as a whole names too much; no group is to blame
            } catch (const EReadError&) {
                file.problems << QStringLiteral("icon \"%1\" was left out: its group is cut short.")
                                     .arg(resourceNameText(group.name));
                continue;
            }
            file.icons.push_back({ resourceNameText(group.name), std::move(icon) });
            file.languages.push_back(group.language);
        }
        return file;
    }

    IconFile read16Bit(const QString& path, const QByteArray& bytes)
    {
        T16BitReader reader(path, bytes);
        if (reader.Load())
            return { path, FileKind::Ne, std::move(reader.Icons), {}, {} };
        // A module without icons is a module all the same, and lists as one.
        if (T16BitReader::HoldsNoIconGroups(bytes))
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
    }
    return QString();
}

QString iconNameOf(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

IconFile readIconFile(const QString& path)
{
    requireReadableFile(path);
    const QByteArray bytes = ReadWholeFile(path);
    bool is32Bit = false;
    if (IsModuleFile(bytes, is32Bit))
        return is32Bit ? read32Bit(path, bytes) : read16Bit(path, bytes);
    if (hasIconHeader(bytes))
        return readIco(path, bytes);
    throw Exception(
        QStringLiteral("%1 is neither an icon file nor a Windows module or icon library.").arg(path));
}

} // namespace emblo
