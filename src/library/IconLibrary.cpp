#include "IconLibrary.h"

#include "library/16BitReader.h"
#include "library/16BitWriter.h"
#include "library/32BitReader.h"
#include "library/LibraryErrors.h"
#include "platform/ByteReader.h"
#include "platform/PeModule.h"
#include "platform/Streams.h"

#include <QCoreApplication>
#include <QFile>

namespace emblo {

namespace {

    constexpr uint16_t kMz = 0x5A4D;

    void takeOver(TIconList& icons, TICLReader& reader)
    {
        icons.Assign(std::move(reader.Icons));
    }

} // namespace

bool IsModuleFile(const QByteArray& bytes, bool& is32Bit)
{
    ByteReader in(bytes);
    if (in.u16() != kMz)
        return false;
    in.seek(0x3C);
    in.seek(in.u32()); // beyond the file, the reader fails and the file is no module
    const QByteArray signature = in.copy(2);
    if (!in.ok() || (signature != "PE" && signature != "NE"))
        return false;
    is32Bit = signature == "PE";
    return true;
}

bool IsModuleFile(const QString& fileName, bool& is32Bit)
{
    return IsModuleFile(ReadWholeFile(fileName), is32Bit);
}

int ModuleIconCount(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return ModuleIconCount(file.readAll());
}

int ModuleIconCount(const QByteArray& bytes)
{
    bool is32Bit = false;
    if (!IsModuleFile(bytes, is32Bit))
        return 0;
    if (!is32Bit)
        return T16BitReader::CountGroups(bytes);
    const auto module = PeModule::fromBytes(bytes);
    return module ? int(module->names(RT_GROUP_ICON).size()) : 0;
}

void TIconLibrary::LoadFromFile(const QString& fileName)
{
    // Read once for the count and the kind test; the 16-bit reader shares these bytes, so
    // a large library is neither read twice nor held twice.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return; // a file that cannot be read holds no icons to count
    const QByteArray bytes = file.readAll();
    file.close();
    bool is32Bit = false;
    if (ModuleIconCount(bytes) == 0 || !IsModuleFile(bytes, is32Bit))
        return;
    std::unique_ptr<TICLReader> reader;
    if (is32Bit)
        reader = std::make_unique<T32BitReader>(fileName);
    else
        reader = std::make_unique<T16BitReader>(fileName, bytes);
    if (!reader->Load())
        return;
    // The name changes together with the icons, so the window never shows the name
    // of a file whose icons it does not show.
    takeOver(Icons, *reader);
    FileName = fileName;
}

void TIconLibrary::LoadOwnIcons()
{
    T32BitReader reader { QString() };
    reader.LoadOwnModule();
    takeOver(Icons, reader);
    FileName = QCoreApplication::applicationFilePath();
}

void TIconLibrary::SaveToFile(const QString& fileName) const
{
    if (Icons.IsEmpty())
        throw EICLReadError(QStringLiteral("Unable to write Iconlibrary with no icons"));
    if (Icons.Count() > MaxIcons)
        throw EICLReadError(QStringLiteral("Iconlibraries with more than 32767 are not possible"));
    T16BitWriter writer(*this);
    writer.SaveToFile(fileName);
}

} // namespace emblo
