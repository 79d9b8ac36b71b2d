// INI files: the settings reader over any text, and the writer's round trip: a key
// written is read back with its value, and keys it did not touch keep theirs.

#include "FuzzSupport.h"

#include "platform/IniFile.h"

using namespace emblo;

namespace {

const QString kSection = QStringLiteral("EWindow");
const QStringList kKeys = { QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Width") };

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput(fuzz::bytesOf(data, size), QStringLiteral(".ini"));
    TIniFile ini(path);
    QStringList before;
    for (const QString& key : kKeys) {
        before.append(ini.ReadString(kSection, key, QStringLiteral("-")));
        ini.ReadInteger(kSection, key, 0);
        ini.ReadBool(kSection, key, false);
    }
    const QString otherSection = QStringLiteral("Fuzz");
    const QString otherBefore = ini.ReadString(otherSection, QStringLiteral("Key"), QStringLiteral("-"));

    const int written = size > 0 ? int(data[0]) * 1000 - 70000 : 7;
    ini.WriteInteger(kSection, kKeys[0], written);

    const TIniFile again(path);
    FUZZ_CHECK(again.ReadInteger(kSection, kKeys[0], written + 1) == written);
    for (int i = 1; i < kKeys.size(); ++i)
        FUZZ_CHECK(again.ReadString(kSection, kKeys[i], QStringLiteral("-")) == before[i]);
    FUZZ_CHECK(again.ReadString(otherSection, QStringLiteral("Key"), QStringLiteral("-")) == otherBefore);
    return 0;
}
