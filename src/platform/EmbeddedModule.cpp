#include "EmbeddedModule.h"

#include "ByteReader.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace emblo {

namespace {

    constexpr uint64_t kIcoHeaderSize = 6;
    constexpr uint64_t kIcoEntrySize = 16;
    constexpr uint64_t kImageInfoSize = 12;

    void appendU16(QByteArray& out, quint16 value)
    {
        const quint16 le = qToLittleEndian(value);
        out.append(reinterpret_cast<const char*>(&le), 2);
    }

} // namespace

EmbeddedModule::EmbeddedModule(const std::vector<std::pair<QString, QByteArray>>& iconFiles)
{
    // Sorted first, so the icon numbers follow the order in which groups are listed.
    std::map<QString, QByteArray> sorted(iconFiles.begin(), iconFiles.end());
    for (const auto& [name, ico] : sorted)
        addGroup(name, ico);
}

bool EmbeddedModule::addGroup(const QString& name, const QByteArray& ico)
{
    ByteReader in(ico);
    const uint16_t reserved = in.u16();
    const uint16_t type = in.u16();
    const uint16_t count = in.u16();
    if (!in.ok() || reserved != 0 || type != 1 || !in.has(kIcoHeaderSize, kIcoEntrySize * count))
        return false;

    // The group directory is the .ico directory with each 4-byte file offset
    // replaced by the 2-byte number of the icon resource that holds the picture.
    QByteArray directory = ico.left(qsizetype(kIcoHeaderSize));
    std::map<quint16, QByteArray> pictures;
    quint16 next = quint16(icons_.size() + 1);
    for (uint16_t i = 0; i < count; ++i) {
        const auto info = in.bytes(kImageInfoSize);
        ByteReader sizeField(info);
        sizeField.skip(8);
        const uint32_t size = sizeField.u32();
        const uint32_t offset = in.u32();
        ByteReader picture = in.sub(offset, size);
        if (!picture.ok())
            return false;
        directory.append(reinterpret_cast<const char*>(info.data()), qsizetype(info.size()));
        appendU16(directory, next);
        pictures[next++] = picture.copy(size);
    }
    groups_[name] = directory;
    icons_.merge(pictures);
    return true;
}

EmbeddedModule EmbeddedModule::fromFolder(const QString& folder)
{
    std::vector<std::pair<QString, QByteArray>> files;
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList({ QStringLiteral("*.ico") }, QDir::Files)) {
        QFile file(entry.filePath());
        if (file.open(QIODevice::ReadOnly))
            files.emplace_back(entry.completeBaseName(), file.readAll());
    }
    return EmbeddedModule(files);
}

const EmbeddedModule& EmbeddedModule::own()
{
    static const EmbeddedModule module = fromFolder(QString::fromLatin1(kOwnIconsFolder));
    return module;
}

std::vector<ResourceName> EmbeddedModule::names(quint16 type) const
{
    std::vector<ResourceName> result;
    if (type == RT_GROUP_ICON) {
        for (const auto& group : groups_)
            result.emplace_back(group.first);
    } else if (type == RT_ICON) {
        for (const auto& icon : icons_)
            result.emplace_back(icon.first);
    }
    return result;
}

std::optional<QByteArray> EmbeddedModule::find(quint16 type, const ResourceName& name) const
{
    if (type == RT_GROUP_ICON) {
        if (const auto* text = std::get_if<QString>(&name)) {
            for (const auto& [group, directory] : groups_) {
                if (group.compare(*text, Qt::CaseInsensitive) == 0)
                    return directory;
            }
        }
    } else if (type == RT_ICON) {
        if (const auto* number = std::get_if<quint16>(&name); number && icons_.contains(*number))
            return icons_.at(*number);
    }
    return std::nullopt;
}

} // namespace emblo
