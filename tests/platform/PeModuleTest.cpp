/*
 * Checks how PE modules are loaded and their resource tree is walked: type, then name, then
 * language, then data. DLL fixtures cover files from disk, while PeTestImage supplies bytes that
 * tests patch before PeModule parses them. The cases separate three outcomes: a broken tree entry
 * is left out while the rest stays readable, a file that is no PE image gives an empty result, and
 * a file that ends too early makes read throw but fromBytes return nothing. Two tests also bound
 * the work done, by resources listed and by reads of the source.
 */
#include "platform/PeModule.h"
#include "PeTestImage.h"
#include "TestSupport.h"
#include "platform/ByteSource.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    using test::expectError;
    using test::fixturePath;
    using test::PeTestImage;

    QStringList groupNames(const ResourceModule& module)
    {
        QStringList names;
        for (const ResourceName& name : module.names(RT_GROUP_ICON))
            names << resourceNameText(name);
        return names;
    }

    // A group directory opens with three 16-bit fields, the last of them, at offset 4, being the
    // image count. Data shorter than those 6 bytes counts as 0 images.
    quint16 imageCount(const QByteArray& groupDirectory)
    {
        return groupDirectory.size() >= 6 ? qFromLittleEndian<quint16>(groupDirectory.constData() + 4) : 0;
    }

    TEST(PeModuleTest, ReadsGroupsOfRealDllsInDirectoryOrder)
    {
        for (const char* file : { "pe/groups32.dll", "pe/groups64.dll" }) {
            SCOPED_TRACE(file);
            const auto module = PeModule::load(fixturePath(QString::fromLatin1(file)));
            ASSERT_TRUE(module);
            EXPECT_EQ(module->is64Bit(), QByteArray(file).contains("64"));
            EXPECT_EQ(groupNames(*module), QStringList({ "MAINICON", "7", "100" }));

            const auto help = module->find(RT_GROUP_ICON, quint16(7));
            ASSERT_TRUE(help);
            ASSERT_EQ(help->size(), 6 + 6 * 14);
            EXPECT_EQ(imageCount(*help), 6);
            // Every entry names an icon resource whose size is the entry's byte count.
            for (int i = 0; i < 6; ++i) {
                // In a 14-byte entry the byte count sits at offset 8 and the icon's number at
                // offset 12. For i = 1 the entry starts at 20, so these are read at 28 and 32.
                const char* entry = help->constData() + 6 + 14 * i;
                const auto icon = module->find(RT_ICON, qFromLittleEndian<quint16>(entry + 12));
                ASSERT_TRUE(icon);
                EXPECT_EQ(quint32(icon->size()), qFromLittleEndian<quint32>(entry + 8));
            }
            EXPECT_TRUE(module->find(RT_GROUP_ICON, QStringLiteral("mainicon")))
                << "names match without case";
            EXPECT_FALSE(module->find(RT_GROUP_ICON, quint16(8)));
            EXPECT_FALSE(module->find(RT_GROUP_ICON, QStringLiteral("7"))) << "a name is not a number";
            EXPECT_FALSE(module->find(RT_ICON, quint16(999)));
        }
    }

    TEST(PeModuleTest, HandLaidImageReadsInBothFormats)
    {
        for (bool pe32Plus : { false, true }) {
            const auto module = PeModule::fromBytes(PeTestImage(pe32Plus).bytes);
            ASSERT_TRUE(module);
            EXPECT_EQ(module->is64Bit(), pe32Plus);
            // The names directory holds its named entries before its numbered ones, so GROUP
            // precedes 5.
            EXPECT_EQ(groupNames(*module), QStringList({ "GROUP", "5" }));
            EXPECT_EQ(module->find(RT_GROUP_ICON, QStringLiteral("GROUP")), QByteArray("AAAAAAAA"));
            EXPECT_EQ(module->find(RT_GROUP_ICON, quint16(5)), QByteArray("BBBBBBBB"));
            // The hand-laid root has one type, 14 (RT_GROUP_ICON), so asking for another type
            // gives an empty list, not a failure.
            EXPECT_TRUE(module->names(RT_ICON).empty());
        }
    }

    // One patch to the default tree and the group names that must still be listed after it.
    struct TreeFault {
        const char* what;
        uint32_t at; // tree offset of a 32-bit field, or of a 16-bit one when wide is false
        uint32_t value;
        bool wide;
        QStringList expected;
    };

    class PeModuleTreeFaultTest : public testing::TestWithParam<TreeFault> { };

    // A fault leaves out what it spoils and nothing else; none of them reads outside
    // the file or loops.
    TEST_P(PeModuleTreeFaultTest, LeavesOutWhatDoesNotFit)
    {
        const TreeFault& fault = GetParam();
        SCOPED_TRACE(fault.what);
        PeTestImage image;
        // The width matters: a 32-bit write to the 16-bit count at offset 38 would run on into the
        // entry at 40 and spoil two fields at once.
        if (fault.wide)
            image.tree32(fault.at, fault.value);
        else
            image.tree16(fault.at, quint16(fault.value));
        const auto module = PeModule::fromBytes(image.bytes);
        ASSERT_TRUE(module);
        EXPECT_EQ(groupNames(*module), fault.expected);
        // A group that is still listed must also still give its 8 bytes; a name whose data cannot
        // be read may not stay in the list.
        for (const ResourceName& name : module->names(RT_GROUP_ICON))
            EXPECT_EQ(module->find(RT_GROUP_ICON, name)->size(), 8);
    }

    // The high bit of a target marks a subdirectory. Pointing entry 5 at 0x80000000 | 24 sends it
    // back to the names directory, whose entries are subdirectories where the language level needs
    // data, so only GROUP remains. A count of 0xFFFF numbered entries would need 524280 bytes in a
    // 272-byte section, so the whole directory is dropped. A size of 0xFFFFFFFF added to RVA
    // 0x1100 gives 0x10FF in 32 bits, which a check on the wrapped sum would accept.
    INSTANTIATE_TEST_SUITE_P(HostileTrees, PeModuleTreeFaultTest,
        testing::Values(
            TreeFault { "type points back at the root", PeTestImage::kRootTypeTarget, 0x80000000u, true, {} },
            TreeFault { "name points at its own directory", PeTestImage::kNumberedEntryTarget,
                0x80000000u | 24, true, { "GROUP" } },
            TreeFault { "language level points deeper", PeTestImage::kNamedLanguageTarget, 0x80000000u | 80,
                true, { "5" } },
            TreeFault {
                "name entry is data, not a directory", PeTestImage::kNamedEntryTarget, 104, true, { "5" } },
            TreeFault {
                "entry count larger than the section", PeTestImage::kNamesIdCount, 0xFFFF, false, {} },
            TreeFault { "data RVA outside every section", PeTestImage::kNamedDataRva, 0x9000, true, { "5" } },
            TreeFault {
                "data size past the end of the file", PeTestImage::kNamedDataSize, 0x10000, true, { "5" } },
            TreeFault {
                "data size that wraps around", PeTestImage::kNamedDataSize, 0xFFFFFFFFu, true, { "5" } },
            TreeFault { "name string runs off the end", PeTestImage::kNameLength, 0x7FFF, false, { "5" } },
            TreeFault { "name string offset beyond the section", PeTestImage::kNamedEntryName, 0xFFFFFFFFu,
                true, { "5" } },
            TreeFault { "subdirectory offset beyond the section", PeTestImage::kNamedEntryTarget, 0xFFFFFFFFu,
                true, { "5" } }),
        [](const auto& testCase) { return "Case" + std::to_string(testCase.index); });

    TEST(PeModuleTest, GroupsSharingOneLanguageDirectoryAreEachRead)
    {
        const auto module = PeModule::load(fixturePath(QStringLiteral("modules/shared_language.dll")));
        ASSERT_TRUE(module);
        EXPECT_EQ(groupNames(*module), QStringList({ "FIRST", "SECOND" }));
        const auto first = module->find(RT_GROUP_ICON, QStringLiteral("FIRST"));
        ASSERT_TRUE(first);
        EXPECT_EQ(imageCount(*first), 1);
        // Both names lead to the same directory, so the walk must not take a second visit to it
        // for a loop.
        EXPECT_EQ(module->find(RT_GROUP_ICON, QStringLiteral("SECOND")), first);
    }

    TEST(PeModuleTest, EveryLanguageOfAResourceIsThereInDirectoryOrder)
    {
        const auto module = PeModule::load(fixturePath(QStringLiteral("modules/two_languages.dll")));
        ASSERT_TRUE(module);
        EXPECT_EQ(groupNames(*module), QStringList({ "MAIN", "OTHER" })) << "a name is named once";
        QStringList variants;
        for (const ResourceVariant& variant : module->variants(RT_GROUP_ICON))
            variants << QStringLiteral("%1/%2").arg(resourceNameText(variant.name)).arg(variant.language);
        EXPECT_EQ(variants, QStringList({ "MAIN/1031", "MAIN/1033", "OTHER/1033" }));

        // German 16x16 (296 bytes) and English 32x32 (744 bytes) under the one number 1.
        EXPECT_EQ(module->find(RT_ICON, quint16(1))->size(), 296) << "the first language by default";
        EXPECT_EQ(module->findInLanguage(RT_ICON, quint16(1), 1033)->size(), 744);
        EXPECT_EQ(module->findInLanguage(RT_ICON, quint16(1), 1031)->size(), 296);
        EXPECT_EQ(module->findInLanguage(RT_ICON, quint16(2), 1031), module->find(RT_ICON, quint16(2)))
            << "a language the module lacks gives the first it has";
        // Falling back to another language needs the number itself to exist; number 3 gives
        // nothing.
        EXPECT_FALSE(module->findInLanguage(RT_ICON, quint16(3), 1033));
        // The view fixes the language, so its plain find gives the English picture where the
        // module's own find gives the first one, German.
        const LanguageView english(*module, 1033);
        EXPECT_EQ(english.find(RT_ICON, quint16(1))->size(), 744);
    }

    TEST(PeModuleTest, ManyNamesSharingAHugeLanguageDirectoryStayWithinTheBudget)
    {
        // 4000 names all point at one directory of 4000 languages: sixteen million
        // resources if each were read in full, from a file of 64 KiB.
        constexpr uint32_t kNames = 4000;
        constexpr uint32_t kLanguages = 4000;
        constexpr uint32_t typeAt = 24;
        // 24 + 16 + 32000 puts the shared language directory at 32040, and 16 + 32000 more puts
        // the one data entry at 64056.
        constexpr uint32_t languagesAt = typeAt + 16 + 8 * kNames;
        constexpr uint32_t dataAt = languagesAt + 16 + 8 * kLanguages;
        constexpr uint32_t size = dataAt + 16 + 8;
        PeTestImage image;
        image.resizeSection(size);
        image.directory(0, 0, 1);
        image.entry(16, RT_GROUP_ICON, 0x80000000u | typeAt);
        // The default tree left one named entry counted here; writing 0 clears it so that all
        // entries are taken as numbered.
        image.directory(typeAt, 0, quint16(kNames));
        for (uint32_t i = 0; i < kNames; ++i)
            image.entry(typeAt + 16 + 8 * i, i + 1, 0x80000000u | languagesAt);
        image.directory(languagesAt, 0, quint16(kLanguages));
        for (uint32_t i = 0; i < kLanguages; ++i)
            image.entry(languagesAt + 16 + 8 * i, i + 1, dataAt);
        // Data entries hold an RVA, not a tree offset, hence the section's RVA is added. The 8
        // resource bytes come right after this 16-byte entry.
        image.tree32(dataAt, PeTestImage::kSectionRva + dataAt + 16);
        image.tree32(dataAt + 4, 8);

        const auto module = PeModule::fromBytes(image.bytes);
        ASSERT_TRUE(module);
        const size_t read = module->variants(RT_GROUP_ICON).size();
        EXPECT_GE(read, size_t(kLanguages)) << "the first names are read in full";
        // The file has 512 + 64080 = 64592 bytes, so the limit is far under the sixteen million
        // pairs.
        EXPECT_LE(read, size_t(image.bytes.size())) << "the walk stays linear in the file";
    }

    // A type of many names, each with its own directory of languages and their data
    // entries, laid out as linkers lay them out (side by side) or spread apart.
    PeTestImage manyNames(uint32_t names, uint32_t languages, uint32_t spacing)
    {
        constexpr uint32_t typeAt = 24;
        const uint32_t directoriesAt = typeAt + 16 + 8 * names;
        const uint32_t directorySize = 16 + 8 * languages;
        // A spacing of 0 packs the directories: 30 languages take 16 + 240 = 256 bytes each. A
        // spacing of 4096 leaves gaps, and taking the larger value keeps directories from
        // overlapping.
        const uint32_t step = std::max(spacing, directorySize);
        const uint32_t entriesAt = directoriesAt + step * names;
        const uint32_t size = entriesAt + 16 * names * languages + 8;
        PeTestImage image;
        image.resizeSection(size);
        image.directory(0, 0, 1);
        image.entry(16, RT_GROUP_ICON, 0x80000000u | typeAt);
        image.directory(typeAt, 0, quint16(names));
        for (uint32_t n = 0; n < names; ++n) {
            const uint32_t directoryAt = directoriesAt + step * n;
            image.entry(typeAt + 16 + 8 * n, n + 1, 0x80000000u | directoryAt);
            image.directory(directoryAt, 0, quint16(languages));
            for (uint32_t l = 0; l < languages; ++l) {
                // Data entries are grouped by name. With 30 languages, name 1 and language 2 use
                // entry 32, which is 512 bytes past entriesAt.
                const uint32_t dataEntryAt = entriesAt + 16 * (n * languages + l);
                image.entry(directoryAt + 16 + 8 * l, 1033 + l, dataEntryAt);
                image.tree32(dataEntryAt, PeTestImage::kSectionRva + size - 8);
                image.tree32(dataEntryAt + 4, 8);
            }
        }
        return image;
    }

    TEST(PeModuleTest, ATreeLaidOutSideBySideIsReadInAFewReadsAndAsAWhole)
    {
        struct Case {
            const char* what;
            uint32_t names;
            uint32_t languages;
            uint32_t spacing;
            uint64_t mostReads; // 0: as many as there are structures
        };
        const Case cases[] = {
            // The headers in two reads and the tree whole after its root in one.
            { "a small tree", 2, 1, 0, 3 },
            { "one language each", 300, 1, 0, 16 },
            { "many languages each", 120, 30, 0, 16 },
            { "directories far apart", 40, 1, 4096, 0 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("tree.dll"));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(manyNames(c.names, c.languages, c.spacing).bytes);
            // Closing flushes the bytes to the file before the source opens the same path.
            file.close();
            const auto source = FileSource::open(path);
            ASSERT_TRUE(source);
            const auto module = PeModule::read(source);
            ASSERT_TRUE(module);
            // Walked before the reads are counted, so that the count covers the walk as well as
            // the headers.
            const auto variants = module->variants(RT_GROUP_ICON);
            ASSERT_EQ(variants.size(), size_t(c.names * c.languages));
            EXPECT_EQ(variants.back().language, 1033 + c.languages - 1);
            if (c.mostReads > 0)
                EXPECT_LE(source->reads().count, c.mostReads);
            else
                EXPECT_GE(source->reads().count, uint64_t(c.names)); // no read spans the gaps
        }
    }

    TEST(PeModuleTest, RefusesWhatIsNoPeImage)
    {
        struct Case {
            const char* what;
            uint32_t at;
            uint32_t value;
        };
        // Offsets in the PE32 image: 64 is the signature, 70 the number of sections, 84 the
        // optional header's size and 88 its magic. Values go in little-endian, so 0x4D5A stores
        // the letters as "ZM" and 0x454E as "NE".
        const Case cases[] = {
            { "no MZ", 0, 0x4D5A },
            { "new header offset past the end", 0x3C, 0x7FFFFFF0 },
            { "no PE signature", 64, 0x0000454E },
            { "unknown optional header magic", 88, 0x107 },
            { "section table past the end", 70, 0xFFFF },
            { "optional header size past the end", 84, 0xFFFF },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            PeTestImage image;
            if (c.at == 70 || c.at == 84 || c.at == 88)
                image.put16(c.at, quint16(c.value));
            else
                image.put32(c.at, c.value);
            EXPECT_FALSE(PeModule::fromBytes(image.bytes));
        }
        EXPECT_FALSE(PeModule::fromBytes(QByteArray("MZ")));
        EXPECT_FALSE(PeModule::load(fixturePath(QStringLiteral("pe/no-such-file.dll"))));
    }

    TEST(PeModuleTest, ModuleWithoutUsableResourceDirectoryHasNoGroups)
    {
        // In PE32 the data directories start 96 bytes into the optional header. Each takes 8 bytes
        // and the resource entry is the third, at + 16.
        const uint32_t directories = 88 + 96;
        PeTestImage outside;
        outside.put32(directories + 16, 0x8000); // resource RVA in no section
        PeTestImage noEntry;
        noEntry.put32(88 + 92, 2); // the data directories end before the resource entry
        for (const PeTestImage* image : { &outside, &noEntry }) {
            const auto module = PeModule::fromBytes(image->bytes);
            ASSERT_TRUE(module);
            EXPECT_TRUE(module->names(RT_GROUP_ICON).empty());
        }
    }

    TEST(PeModuleTest, AFileCutShortIsRefusedSayingWhereItEnds)
    {
        // The image is 784 bytes long, and the second resource starts at 512 + 264 = 776 (0x308).
        // Cutting 8 bytes makes the file end right where it starts. The section header still
        // covers those bytes, so this is a short file and not a faulty entry to be left out.
        QByteArray cut = PeTestImage().bytes;
        cut.chop(8); // the second resource's bytes are gone
        PeTestImage sectionPastEnd;
        sectionPastEnd.put32(88 + 224 + 20, 0x100000); // the section's file bytes lie beyond the file
        struct Case {
            const char* what;
            QByteArray bytes;
            QString message;
        };
        const Case cases[] = {
            { "resource data", cut,
                QStringLiteral("The resource data at 0x308 lies beyond the end of the file (776 bytes).") },
            { "resource directory", sectionPastEnd.bytes,
                QStringLiteral(
                    "The resource directory at 0x100000 lies beyond the end of the file (784 bytes).") },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            expectError<EReadError>(
                [&] { (void)PeModule::read(std::make_shared<MemorySource>(c.bytes)); }, c.message);
            EXPECT_FALSE(PeModule::fromBytes(c.bytes)) << "a module missing its end reads as none";
        }
    }

} // namespace
} // namespace emblo
