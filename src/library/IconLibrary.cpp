#include "IconLibrary.h"

#include "library/16BitReader.h"
#include "library/16BitWriter.h"
#include "library/32BitReader.h"
#include "library/LibraryErrors.h"
#include "platform/ByteReader.h"
#include "platform/PeModule.h"
#include "platform/Streams.h"

#include <QCoreApplication>

namespace emblo {

namespace {

    constexpr uint16_t kMz = 0x5A4D;

    void takeOver(TIconList& icons, TICLReader& reader)
    {
        icons.Assign(std::move(reader.Icons));
    }

} // namespace

bool IsModuleFile(const ByteSource& source, bool& is32Bit)
{
    const QByteArray header = source.read(0, 0x40).value_or(QByteArray());
    ByteReader in(header);
    if (in.u16() != kMz)
        return false;
    in.seek(0x3C);
    const uint32_t newHeader = in.u32(); // beyond the file, the read fails and the file is no module
    const auto signature = source.read(newHeader, 2);
    if (!in.ok() || !signature || (*signature != "PE" && *signature != "NE"))
        return false;
    is32Bit = *signature == "PE";
    return true;
}

bool IsModuleFile(const QByteArray& bytes, bool& is32Bit)
{
    return IsModuleFile(MemorySource(bytes), is32Bit);
}

bool IsModuleFile(const QString& fileName, bool& is32Bit)
{
    return IsModuleFile(*openSource(fileName), is32Bit);
}

int ModuleIconCount(const QString& fileName)
{
    try {
        return ModuleIconCount(openSource(fileName));
    } catch (const EFOpenError&) {
        return 0;
    }
}

int ModuleIconCount(const QByteArray& bytes)
{
    return ModuleIconCount(std::make_shared<MemorySource>(bytes));
}

int ModuleIconCount(const std::shared_ptr<const ByteSource>& source)
{
    bool is32Bit = false;
    if (!IsModuleFile(*source, is32Bit))
        return 0;
    if (!is32Bit)
        return T16BitReader::CountGroups(source);
    const auto module = PeModule::fromSource(source);
    return module ? int(module->names(RT_GROUP_ICON).size()) : 0;
}

void TIconLibrary::LoadFromFile(const QString& fileName)
{
    TryLoad(fileName);
}

TIconLibrary::LoadOutcome TIconLibrary::TryLoad(const QString& fileName)
{
    // Opened once for the count, the kind test and the reader, which read only headers,
    // tables and directories; the icons keep the file open and read pictures when used.
    std::shared_ptr<const ByteSource> source;
    try {
        source = openSource(fileName);
    } catch (const EFOpenError&) {
        return { false, QStringLiteral("It cannot be opened.") };
    }
    bool is32Bit = false;
    if (!IsModuleFile(*source, is32Bit))
        return { false, QStringLiteral("It is neither a Windows module nor an icon library.") };
    std::unique_ptr<TICLReader> reader;
    if (is32Bit) {
        if (ModuleIconCount(source) == 0)
            return { false, QStringLiteral("It holds no icon groups.") };
        reader = std::make_unique<T32BitReader>(fileName, source);
    } else {
        auto reader16 = std::make_unique<T16BitReader>(fileName, source);
        // The tables are walked once; only a failed load asks why.
        if (!reader16->Load()) {
            if (T16BitReader::CountGroups(source) == 0)
                return { false, QStringLiteral("It holds no icon groups that can be read.") };
            return { false, reader16->ErrorMessage() };
        }
        reader = std::move(reader16);
    }
    if (is32Bit && !reader->Load())
        return { false, QStringLiteral("It is not a readable 32-bit or 64-bit Windows module.") };
    // The name changes together with the icons, so the window never shows the name
    // of a file whose icons it does not show.
    takeOver(Icons, *reader);
    FileName = fileName;
    return { true, {} };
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
