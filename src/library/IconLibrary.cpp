#include "IconLibrary.h"

#include "library/16BitReader.h"
#include "library/16BitWriter.h"
#include "library/32BitReader.h"
#include "library/CursorGroups.h"
#include "library/LibraryErrors.h"
#include "library/OpenModule.h"
#include "platform/DosHeader.h"
#include "platform/IcoDirectory.h"

#include <QCoreApplication>

namespace emblo {

namespace {

    void takeOver(TIconList& icons, TICLReader& reader)
    {
        icons.Assign(std::move(reader.Icons));
    }

} // namespace

bool IsModuleFile(const ByteSource& source, bool& is32Bit)
{
    const DosHeader header = readDosHeader(source);
    if (!header.isModule())
        return false;
    is32Bit = header.kind == DosHeader::Kind::Pe;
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

void TIconLibrary::LoadFromFile(const QString& fileName)
{
    Load(fileName);
}

TIconLibrary::LoadOutcome TIconLibrary::TryLoad(const QString& fileName)
{
    // Every failure becomes a sentence for the user: none leaves as a bare exception text.
    try {
        return Load(fileName);
    } catch (const EResNotFound& error) {
        return { false,
            QStringLiteral("One of its icon groups names a picture it does not hold (%1).")
                .arg(error.message()) };
    } catch (const Exception& error) {
        return { false, error.message() };
    } catch (const std::bad_alloc&) {
        return { false, QStringLiteral("There is not enough memory to read it.") };
    } catch (const std::exception&) {
        return { false, QStringLiteral("It could not be read.") };
    }
}

TIconLibrary::LoadOutcome TIconLibrary::Load(const QString& fileName)
{
    // Opened once for the kind test and the reader, which read only headers, tables and
    // directories; the icons keep the file open and read pictures when used.
    std::shared_ptr<const ByteSource> source;
    try {
        source = openSource(fileName);
    } catch (const ENotRegularFile& error) {
        return { false, error.message() };
    } catch (const EFOpenError&) {
        return { false, QStringLiteral("It cannot be opened.") };
    }
    OpenedModule module = openModule(fileName, source);
    if (!module.isModule()) {
        if (readIcoDirectory(*source).isCursor())
            return { false, QStringLiteral("It is a cursor file, not a Windows module or an icon library.") };
        if (isAnimatedCursorFile(*source))
            return { false,
                QStringLiteral("It is an animated cursor file, not a Windows module or an icon library.") };
        return { false, QStringLiteral("It is neither a Windows module nor an icon library.") };
    }
    std::unique_ptr<TICLReader> reader;
    if (module.pe) {
        auto reader32 = std::move(module.pe);
        if (!reader32->Load())
            return { false, reader32->ErrorMessage() };
        // The module's groups are counted by reading them: one walk of its tables.
        if (reader32->Icons.empty())
            return { false, QStringLiteral("It holds no icon groups.") };
        reader = std::move(reader32);
    } else {
        auto reader16 = std::move(module.ne);
        // The tables are walked once; only a failed load asks why.
        if (!reader16->Load()) {
            if (T16BitReader::CountGroups(source) == 0)
                return { false, QStringLiteral("It holds no icon groups that can be read.") };
            return { false, reader16->ErrorMessage() };
        }
        reader = std::move(reader16);
    }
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
