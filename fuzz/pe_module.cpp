// 32-bit and 64-bit modules: the PE resource reader over any bytes, then every icon
// group read into icons as the library does, and every picture decoded.

#include "FuzzSupport.h"

#include "library/32BitReader.h"
#include "library/IconLibrary.h"
#include "platform/PeModule.h"

using namespace emblo;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    bool is32Bit = false;
    IsModuleFile(bytes, is32Bit); // the library's kind test, for any module
    const auto module = PeModule::fromBytes(bytes);
    if (!module)
        return 0;
    try {
        for (const quint16 type : { RT_ICON, RT_GROUP_ICON })
            for (const ResourceName& name : module->names(type)) {
                const auto found = module->find(type, name);
                FUZZ_CHECK(found && found->size() <= bytes.size());
            }
    } catch (const EResourceOveruse&) {
        // Resources named so often that their copies pass the module's allowance: a
        // clean refusal. The reader below gets a fresh module with a fresh allowance.
    }
    const auto fresh = PeModule::fromBytes(bytes);
    FUZZ_CHECK(fresh != nullptr);
    T32BitReader reader { QStringLiteral("fuzz.dll") };
    try {
        reader.LoadModule(*fresh);
    } catch (const Exception&) {
        return 0; // a group naming a missing icon, or overuse: the whole load fails cleanly
    }
    QStringList problems;
    std::vector<CursorGroup> cursors;
    try {
        cursors = readCursorGroups(*fresh, problems);
    } catch (const EResourceOveruse&) {
        // as above
    }
    fuzz::PixelBudget budget;
    for (const CursorGroup& group : cursors) {
        FUZZ_CHECK(group.hotspots.size() == group.cursor->Images().Count());
        for (uint16_t i = 0; i < group.cursor->Images().Count(); ++i)
            if (const TIconImage& image = *group.cursor->Images().Get(i); budget.take(image.Head()))
                image.GetHandle();
    }
    for (const NamedIcon& named : reader.Icons)
        for (uint16_t i = 0; i < named.icon->Images().Count(); ++i)
            if (const TIconImage& image = *named.icon->Images().Get(i); budget.take(image.Head()))
                image.GetHandle();
    return 0;
}
