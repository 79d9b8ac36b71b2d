/*
 * Builds the two kinds of icon resource a module holds out of whole .ico files, and answers
 * lookups in them. The constructor and fromFolder feed files to addGroup, which checks one file,
 * numbers its pictures and stores a directory in groups_ and the pictures in icons_. After
 * construction both maps only get read, through names and find, so the numbers inside a stored
 * directory keep matching the keys of icons_.
 */
#include "EmbeddedModule.h"

#include "ByteReader.h"
#include "ByteWriter.h"
#include "IcoDirectory.h"

#include <QDir>
#include <QFile>

namespace emblo {

EmbeddedModule::EmbeddedModule(const std::vector<std::pair<QString, QByteArray>>& iconFiles)
{
    // Sorted first, so the icon numbers follow the order in which groups are listed.
    std::map<QString, QByteArray> sorted(iconFiles.begin(), iconFiles.end());
    for (const auto& [name, ico] : sorted)
        addGroup(name, ico);
}

// Works in locals and touches groups_ and icons_ only once every entry has its picture, so a
// rejected file leaves no trace and uses up no numbers. With a first file of three pictures
// numbered 1 to 3, the second file starts at 4.
bool EmbeddedModule::addGroup(const QString& name, const QByteArray& ico)
{
    const IcoDirectory directory = readIcoDirectory(byteSpan(ico));
    if (directory.status != IcoDirectory::Status::Read)
        return false;

    // The group directory is the .ico directory with each 4-byte file offset
    // replaced by the 2-byte number of the icon resource that holds the picture.
    ByteWriter group;
    directory.header.Write(group);
    std::map<quint16, QByteArray> pictures;
    quint16 next = quint16(icons_.size() + 1);
    for (const TIconDirEntry& entry : directory.entries) {
        const auto picture = icoPicture(byteSpan(ico), entry);
        if (!picture)
            return false;
        TGroupIconDirEntry { entry.Info, next }.Write(group);
        pictures[next++]
            = QByteArray(reinterpret_cast<const char*>(picture->data()), qsizetype(picture->size()));
    }
    groups_[name] = group.take();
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

// Loaded on the first call and kept until the program ends; later calls return the same object.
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
            // A scan rather than a map lookup, because the keys are ordered with case and the
            // match ignores it. Of two names that differ in case alone, the first in map order
            // answers.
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
