// 16-bit modules and .icl libraries: the NE reader over any bytes, its cursor groups,
// and the round trip of the .icl writer: a library that read is written, read again and
// must come back with the same icons, entries and picture bytes.

#include "FuzzSupport.h"

#include "library/16BitReader.h"
#include "library/16BitWriter.h"
#include "library/IconLibrary.h"

using namespace emblo;

namespace {

void checkRoundTrip(NamedIconList icons)
{
    TIconLibrary library;
    library.Icons.Assign(std::move(icons));
    QByteArray written;
    try {
        written = T16BitWriter(library).Build(QStringLiteral("again.icl"));
    } catch (const Exception&) {
        return; // beyond the writer's limits (names, images): refused before writing
    }
    T16BitReader again(QStringLiteral("again.icl"), written);
    int images = 0;
    for (int i = 0; i < library.Icons.Count(); ++i)
        images += library.Icons.Icon(i)->Images().Count();
    if (images == 0) {
        // Written with no RT_ICON entries, which the reader refuses by design.
        FUZZ_CHECK(!again.Load() && again.ErrorMessage() == QStringLiteral("ResourceTable has an Error"));
        return;
    }
    if (!again.Load())
        fuzz::fail(("the written library does not read back: " + again.ErrorMessage()).toUtf8().constData());
    FUZZ_CHECK(int(again.Icons.size()) == library.Icons.Count());
    for (size_t i = 0; i < again.Icons.size(); ++i) {
        const TAdvancedIcon& a = *library.Icons.Icon(int(i));
        const TAdvancedIcon& b = *again.Icons[i].icon;
        FUZZ_CHECK(a.Images().Count() == b.Images().Count());
        for (uint16_t k = 0; k < a.Images().Count(); ++k) {
            FUZZ_CHECK(a.Images().Get(k)->Info() == b.Images().Get(k)->Info());
            FUZZ_CHECK(a.Images().Get(k)->Data() == b.Images().Get(k)->Data());
        }
    }
}

// Every cursor image lies within the file and has its hotspot.
void checkCursors(const QByteArray& bytes)
{
    T16BitReader reader(QStringLiteral("fuzz.exe"), bytes);
    QStringList problems;
    std::vector<CursorGroup> groups;
    try {
        groups = reader.ReadCursorGroups(problems);
    } catch (const Exception&) {
        return; // a clean refusal
    }
    for (const CursorGroup& group : groups) {
        const TIconImageList& images = group.cursor->Images();
        FUZZ_CHECK(group.hotspots.size() == images.Count());
        for (uint16_t i = 0; i < images.Count(); ++i)
            FUZZ_CHECK(images.Get(i)->Data().size() <= bytes.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    checkCursors(bytes);
    const int counted = T16BitReader::CountGroups(bytes);
    T16BitReader reader(QStringLiteral("fuzz.icl"), bytes);
    if (!reader.Load()) {
        FUZZ_CHECK(reader.Icons.empty() && !reader.ErrorMessage().isEmpty());
        return 0;
    }
    FUZZ_CHECK(int(reader.Icons.size()) == counted);
    checkRoundTrip(std::move(reader.Icons));
    return 0;
}
