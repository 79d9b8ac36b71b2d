/*
 * Checks how 16-bit (NE) libraries and modules are read: headers, resource table, names, icon
 * groups and cursor groups. Input comes from two sources: a one-icon file built by the writer and
 * patched at fixed offsets, and small modules assembled by hand where the writer would not give
 * the wanted layout. The bytes go straight to a reader in memory, and the tests look at the result
 * of Load, the error message, the icons, or the cursor groups with their list of problems. The
 * patched offsets depend on the exact layout of the writer's file, so a change to that layout
 * means working them out again.
 */
#include "LibraryTestSupport.h"
#include "library/16BitReader.h"
#include "library/16BitWriter.h"
#include "library/LibraryErrors.h"

#include <gtest/gtest.h>

namespace emblo {
namespace {

    using namespace test;

    // A one-icon .icl (the writer's 1009-byte file) to patch.
    QByteArray oneIconFile(const QString& name = QStringLiteral("A"))
    {
        // Offsets used by the tests, for the default name: NE header at 128, resource table at
        // 192, group block at 194, icon block at 214, group directory at 243, picture at 263 and a
        // closing zero word at 1007.
        TIconLibrary library;
        library.Icons.AddIcon(name, iconOf(images(picture32x32x4())));
        return T16BitWriter(library).Build(QStringLiteral("one.icl"));
    }

    // Writes two bytes, low byte first, without a bounds check: the caller must make sure that at
    // + 1 lies inside the array.
    void put16(QByteArray& bytes, qsizetype at, uint16_t value)
    {
        qToLittleEndian(value, bytes.data() + at);
    }

    // One word to overwrite in the one-icon file, and the message the reader must then give.
    struct HeaderFault {
        const char* what;
        qsizetype at;
        uint16_t value;
        const char* message;
    };

    TEST(NeReaderTest, HeaderChecksInOrder)
    {
        // The table's words lie in the NE header at 128: 128 + 36 = 164 for the resource table and
        // 128 + 38 = 166 for the resident names. The icon block's type is one block head (8) and
        // one entry (12) after 194. The group directory ends at 263, so its last word, the icon's
        // number, is at 261.
        const HeaderFault faults[] = {
            { "no MZ", 0, 0x4D4E, "Not a valid ICL File" },
            { "NE header offset below 60", 60, 32, "Invalid Windows 16 Offset" },
            { "no NE at the header offset", 128, 0x4550, "Invalid Windows 16 Header" },
            { "resource table offset 0", 164, 0, "No Resources in file" },
            { "resident-name table offset 0", 166, 0, "Names Table not found" },
            { "no RT_GROUP_ICON block", 194, 0x8005, "ResourceTable has an Error" },
            { "no RT_ICON block", 194 + 8 + 12, 0x8005, "ResourceTable has an Error" },
            { "group names icon 2, which is absent", 263 - 2, 2, "Icon Resource Not Found" },
        };
        for (const HeaderFault& fault : faults) {
            SCOPED_TRACE(fault.what);
            // Each fault gets a fresh file with one word changed, so the message can be due to
            // that word alone.
            QByteArray file = oneIconFile();
            put16(file, fault.at, fault.value);
            if (fault.at == 60)
                file.replace(32, 2, "NE"); // an NE signature there does not help
            T16BitReader reader(QStringLiteral("one.icl"), file);
            EXPECT_FALSE(reader.Load());
            EXPECT_EQ(reader.ErrorMessage(), QString::fromLatin1(fault.message));
            EXPECT_TRUE(reader.Icons.empty());
        }
    }

    TEST(NeReaderTest, FileCutShortAnywhereFailsCleanly)
    {
        const QByteArray file = oneIconFile();
        // Everything up to the end of the picture is read; the closing zero word is not.
        const qsizetype needed = file.size() - 2;
        // The picture ends at 263 + 744 = 1007, so the sizes 0 to 1006 must fail and 1007 to 1009
        // must load.
        for (qsizetype size = 0; size <= file.size(); ++size) {
            T16BitReader reader(QStringLiteral("one.icl"), file.left(size));
            EXPECT_EQ(reader.Load(), size >= needed) << "cut at " << size;
        }
    }

    TEST(NeReaderTest, HeaderPast64KiBIsReadWhereItIs)
    {
        // A setup program's large stub: 64 KiB more before the NE header. Resource offsets
        // count from the file's start in units of 2^shift bytes, so the group directory
        // (20 bytes at 243) and the picture (744 bytes at 263) move to the end, 16-byte aligned.
        const QByteArray plain = oneIconFile();
        constexpr qsizetype stub = 0x10000;
        QByteArray file = plain.left(128) + QByteArray(stub, '\0') + plain.mid(128);
        // The header is now at 0x10080, which needs all 32 bits of the field. The resource table
        // needs no new offset, as that one counts from the NE header and moves along with it.
        qToLittleEndian(uint32_t(128 + stub), file.data() + 60);
        // Shift 4 makes the unit 16 bytes. A 16-bit offset then reaches beyond 64 KiB, which shift
        // 0 would not allow.
        put16(file, stub + 192, 4);
        const std::pair<qsizetype, qsizetype> moved[] = { { 243, 20 }, { 263, 744 } };
        // The first entry of the group block, just after its 8-byte head; its first word is the
        // offset and its second the length. The order of moved must match the order of the blocks.
        qsizetype entry = stub + 194 + 8;
        for (const auto& [at, length] : moved) {
            // The file is 66545 bytes long here, so 15 zeros bring it to 66560, stored as 4160
            // units. The group's 20 bytes round up to 2 units, and the picture starts at 66592, or
            // 4162 units, with a length of 47.
            file.append(QByteArray((16 - file.size() % 16) % 16, '\0'));
            put16(file, entry, uint16_t(file.size() >> 4));
            put16(file, entry + 2, uint16_t((length + 15) >> 4));
            file.append(plain.mid(at, length));
            // Steps over the rest of this entry and the head of the next block.
            entry += 8 + 12;
        }
        // The picture's 47 units are 752 bytes, 8 more than it has; the fill makes the file hold
        // them all.
        file.append(QByteArray((16 - file.size() % 16) % 16, '\0'));

        T16BitReader reader(QStringLiteral("far.icl"), file);
        ASSERT_TRUE(reader.Load()) << reader.ErrorMessage().toStdString();
        ASSERT_EQ(reader.Icons.size(), 1u);
        EXPECT_EQ(reader.Icons[0].name, QStringLiteral("A"));
        ASSERT_EQ(reader.Icons[0].icon->Images().Count(), 1);
        // The picture is 744 bytes long, as its directory entry says, not the 752 bytes of its
        // resource.
        EXPECT_EQ(reader.Icons[0].icon->Images().Get(0)->Data(), plain.mid(263, 744));
        EXPECT_EQ(T16BitReader::CountGroups(file), 1);

        // The low half, 0x80, would find a header there; the whole offset lies beyond the file.
        T16BitReader lowHalf(QStringLiteral("far.icl"), file.left(128) + plain.mid(128));
        EXPECT_FALSE(lowHalf.Load());
    }

    TEST(NeReaderTest, HugeAlignmentShiftIsAFailedRead)
    {
        // With shift 17 the unit is 128 KiB, so the group's offset of 243 already points far
        // beyond the 1009-byte file. Shifts of 64 and more exceed the width of a 64-bit integer,
        // where C++ leaves the result undefined, so it cannot be relied on to come out too large.
        for (uint16_t shift : std::initializer_list<uint16_t> { 17, 40, 63, 64, 0xFFFF }) {
            QByteArray file = oneIconFile();
            put16(file, 192, shift);
            T16BitReader reader(QStringLiteral("one.icl"), file);
            EXPECT_FALSE(reader.Load()) << shift;
        }
    }

    TEST(NeReaderTest, GroupWithoutIconHeaderIsListedWithoutImages)
    {
        // The directory begins with a zero word at 243 and the image type at 245, which is 1 for
        // icons. Either one being wrong empties the group but does not fail the load.
        for (auto [at, value] : { std::pair(243, 1), std::pair(245, 2) }) {
            QByteArray file = oneIconFile();
            put16(file, at, uint16_t(value));
            T16BitReader reader(QStringLiteral("one.icl"), file);
            ASSERT_TRUE(reader.Load()) << reader.ErrorMessage().toStdString();
            ASSERT_EQ(reader.Icons.size(), 1u);
            EXPECT_EQ(reader.Icons[0].name, QStringLiteral("A"));
            EXPECT_EQ(reader.Icons[0].icon->Images().Count(), 0);
        }
    }

    TEST(NeReaderTest, ImageKeepsItsEntryAndItsBlock)
    {
        QByteArray file = oneIconFile();
        // The entry starts after the directory's 6-byte header, at 243 + 6 = 249, and its first
        // byte is the width.
        file[263 - 14] = 48; // the entry says 48 wide; the picture is 32
        T16BitReader reader(QStringLiteral("one.icl"), file);
        ASSERT_TRUE(reader.Load());
        const TIconImage* image = reader.Icons[0].icon->Images().Get(0);
        EXPECT_EQ(image->Info().Width, 48) << "no size rule for 16-bit libraries";
        EXPECT_EQ(image->Info().BytesInRes, 744u);
        EXPECT_EQ(image->Data(), file.mid(263, 744));
    }

    TEST(NeReaderTest, BaseNameDropsUpToThirtyCharactersOfExtension)
    {
        // Only the last dot counts, and the directory is dropped. In the last case the extension
        // has 37 characters with its dot; 30 of them go, the dot, the 26 letters and "012", so
        // "3456789" stays.
        const std::pair<const char*, const char*> cases[] = {
            { "/some/dir/TOOLS.ICL", "TOOLS" },
            { "noext", "noext" },
            { "two.dots.icl", "two.dots" },
            { "lib.abcdefghijklmnopqrstuvwxyz0123456789", "lib3456789" },
        };
        for (const auto& [file, base] : cases) {
            // The base name comes from the file name alone, so no data and no Load are needed.
            T16BitReader reader(QString::fromLatin1(file), QByteArray());
            EXPECT_EQ(reader.BaseName(), QString::fromLatin1(base)) << file;
        }
    }

    // A first icon called ICL makes the reader discard all three stored names, not just the first.
    // The new ones join the reader's base name with a number of three digits from 001; the name
    // given to Build plays no part.
    TEST(NeReaderTest, GeneratedNamesWhenFirstIconIsNamedIcl)
    {
        TIconLibrary library;
        for (const char* name : { "ICL", "Second", "Third" })
            library.Icons.AddIcon(QString::fromLatin1(name), iconOf(images(picture32x32x4())));
        T16BitReader reader(
            QStringLiteral("/tmp/TOOLS.icl"), T16BitWriter(library).Build(QStringLiteral("x")));
        ASSERT_TRUE(reader.Load());
        QStringList names;
        for (const NamedIcon& item : reader.Icons)
            names << item.name;
        EXPECT_EQ(names, QStringList({ "TOOLS 001", "TOOLS 002", "TOOLS 003" }));
    }

    // A hand-made 16-bit module: MZ, NE header at 64, resource table at 128 with the
    // given type blocks, the names area, then the resources' bytes (shift 0).
    struct NeResource {
        // With bit 15 set, the low bits are a number. With it clear, the value is the offset of a
        // name, counted from the start of the resource table.
        uint16_t id;
        QByteArray data;
    };
    struct NeType {
        uint16_t typeId;
        std::vector<NeResource> resources;
    };

    // residentNames, when given, follows the names area in place of its closing zero, as in
    // modules whose names area lacks one; the NE header then points to it.
    QByteArray neModule(const std::vector<NeType>& types, const std::vector<QByteArray>& names,
        const QByteArray& residentNames = {})
    {
        QByteArray file(128, '\0');
        file.replace(0, 2, "MZ");
        put16(file, 60, 64);
        file.replace(64, 2, "NE");
        // Both offsets count from the NE header at 64, so 64 means 128. The second one only has to
        // be nonzero here, because a zero is refused; it is replaced below when resident names are
        // given.
        put16(file, 64 + 36, 64);
        put16(file, 64 + 38, 64);
        // The shift word is zero, so offsets and lengths in the entries are plain bytes.
        QByteArray table(2, '\0');
        // The place of each entry in the table. The data's offsets are known only when table and
        // names are complete, so a second pass fills them in.
        std::vector<qsizetype> entryAt;
        for (const NeType& type : types) {
            // A block head has 8 bytes, with the type first and the count next. Each entry has 12,
            // with the offset at 0, the length at 2 and the id at 6.
            table.append(8, '\0');
            put16(table, table.size() - 8, type.typeId);
            put16(table, table.size() - 6, uint16_t(type.resources.size()));
            for (const NeResource& resource : type.resources) {
                entryAt.push_back(table.size());
                table.append(12, '\0');
                put16(table, table.size() - 6, resource.id);
            }
        }
        // A zero type word ends the blocks; the names area follows it at once.
        table.append(2, '\0');
        for (const QByteArray& name : names)
            table.append(char(name.size())).append(name);
        if (residentNames.isEmpty()) {
            table.append('\0');
        } else {
            // The table starts 64 bytes after the NE header, so its size so far plus 64 is where
            // the resident names begin.
            put16(file, 64 + 38, uint16_t(64 + table.size()));
            table.append(residentNames);
        }
        file.append(table);
        size_t k = 0;
        for (const NeType& type : types) {
            for (const NeResource& resource : type.resources) {
                // Must walk the resources in the same order as the first pass, since k pairs them
                // with entryAt. Offsets and lengths are 16 bits wide at shift 0, so the whole
                // module has to stay below 64 KiB.
                put16(file, 128 + entryAt[k] + 0, uint16_t(file.size()));
                put16(file, 128 + entryAt[k] + 2, uint16_t(resource.data.size()));
                file.append(resource.data);
                ++k;
            }
        }
        return file;
    }

    // A group directory of one entry naming the icon.
    QByteArray group(uint16_t iconId)
    {
        // The lengths are given explicitly because the literals hold zero bytes, at which a plain
        // C string would end.
        QByteArray bytes("\0\0\x01\0\x01\0", 6);
        bytes.append("\x10\x10\x10\0\x01\0\x04\0\x04\0\0\0", 12);
        bytes.append(char(iconId & 0xFF)).append(char(iconId >> 8));
        return bytes;
    }

    // The names area does not say what a name belongs to, so the reader hands names out by
    // position, and only when there are as many as there are groups. Otherwise each group gets a
    // generated name.
    TEST(NeReaderTest, NamesGoToGroupsByPositionOnlyWhenTheyMatchInNumber)
    {
        const NeType icons { 0x8003, { { 0x8001, "ico1" }, { 0x8002, "ico2" }, { 0x8003, "ico3" } } };
        // Named groups (bit 15 clear), stored in the order 3, 1, 2 of their icons.
        const NeType groups { 0x800E, { { 0x0010, group(3) }, { 0x0020, group(1) }, { 0x0030, group(2) } } };
        struct Case {
            const char* what;
            std::vector<NeType> types;
            std::vector<QByteArray> names;
            QStringList expected;
        };
        // Three groups take three names in stored order, and byte 0x80 becomes the euro sign, as
        // in Windows-1252. In the second case the name of the type makes four, so none is used.
        const Case cases[] = {
            { "one name per group", { icons, groups }, { "HOUSE", "TREE", "\x80uro" },
                { "HOUSE", "TREE", "\u20ACuro" } },
            { "a named type's name as well", { { 0x0040, { { 0x8001, "x" } } }, icons, groups },
                { "PNG", "HOUSE", "TREE", "CAR" }, { "TOOLS 001", "TOOLS 002", "TOOLS 003" } },
            { "no names", { icons, groups }, {}, { "TOOLS 001", "TOOLS 002", "TOOLS 003" } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            T16BitReader reader(QStringLiteral("TOOLS.EXE"), neModule(c.types, c.names));
            ASSERT_TRUE(reader.Load()) << reader.ErrorMessage().toStdString();
            QStringList names;
            QByteArray pictures;
            for (const NamedIcon& item : reader.Icons) {
                names << item.name;
                pictures += item.icon->Images().Get(0)->Data();
            }
            EXPECT_EQ(names, c.expected);
            EXPECT_EQ(pictures, QByteArray("ico3ico1ico2")) << "groups in stored order";
        }
    }

    // Two rules for duplicates that run in opposite directions: of two blocks with the same type
    // the later one counts, but of two entries with the same number inside a block the first one
    // does. The replacing block stands after the groups here, so pictures must be looked up once
    // all blocks are known.
    TEST(NeReaderTest, LaterTypeBlockReplacesEarlierOne)
    {
        const NeType oldIcons { 0x8003, { { 0x8001, "old!" } } };
        const NeType newIcons { 0x8003, { { 0x8001, "new!" } } };
        const NeType groups { 0x800E, { { 0x8001, group(1) } } };
        T16BitReader reader(QStringLiteral("m.exe"), neModule({ oldIcons, groups, newIcons }, {}));
        ASSERT_TRUE(reader.Load());
        EXPECT_EQ(reader.Icons[0].icon->Images().Get(0)->Data(), QByteArray("new!"));

        // The lowest entry with the wanted number wins.
        const NeType twice { 0x8003, { { 0x8001, "1st!" }, { 0x8001, "2nd!" } } };
        T16BitReader both(QStringLiteral("m.exe"), neModule({ twice, groups }, {}));
        ASSERT_TRUE(both.Load());
        EXPECT_EQ(both.Icons[0].icon->Images().Get(0)->Data(), QByteArray("1st!"));
    }

    TEST(NeReaderTest, NamesStopWhereTheResidentNameTableBegins)
    {
        const NeType icons { 0x8003, { { 0x8001, "ico1" } } };
        const NeType groups { 0x800E, { { 0x8001, group(1) } } };
        // The module's own name, with its ordinal, then the table's end.
        const QByteArray resident("\x07SSSTARS\0\0\0", 11);
        struct Case {
            const char* what;
            std::vector<QByteArray> names;
            QString expected;
        };
        // Reading on into the resident names would show in both cases. Without names, the module's
        // own name would match the single group and give "SSSTARS" without a number; with "STARS"
        // there would be two names for one group, and a generated name would result.
        const Case cases[] = {
            { "no names", {}, QStringLiteral("SSSTARS 001") },
            { "one name per group", { "STARS" }, QStringLiteral("STARS") },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            T16BitReader reader(
                QStringLiteral("SSSTARS.SCR"), neModule({ icons, groups }, c.names, resident));
            ASSERT_TRUE(reader.Load()) << reader.ErrorMessage().toStdString();
            ASSERT_EQ(reader.Icons.size(), 1u);
            EXPECT_EQ(reader.Icons[0].name, c.expected);
        }
    }

    TEST(NeReaderTest, TheLastResourceNeedsOnlyTheBytesItUses)
    {
        const NeType icons { 0x8003, { { 0x8001, "ico1" } } };
        const NeType groups { 0x800E, { { 0x8001, group(1) } } };
        // The table starts at 128, followed by the shift word (2), the icon block's head and entry
        // (8 + 12), the group block's head (8) and the group entry's offset word (2). That makes
        // 160.
        constexpr qsizetype kGroupLength = 128 + 2 + 8 + 12 + 8 + 2;
        QByteArray file = neModule({ icons, groups }, {});
        // The group comes last; its length counts fill the file does not hold.
        put16(file, kGroupLength, 512);
        T16BitReader reader(QStringLiteral("m.icl"), file);
        ASSERT_TRUE(reader.Load()) << reader.ErrorMessage().toStdString();
        EXPECT_EQ(reader.Icons[0].icon->Images().Get(0)->Data(), QByteArray("ico1"));

        // A picture whose own bytes end beyond the file is still refused.
        file.chop(1);
        T16BitReader cut(QStringLiteral("m.icl"), file);
        EXPECT_FALSE(cut.Load());
        // The group's directory, 6 + 14 bytes, ends one byte beyond the file.
        const qsizetype end = file.size();
        EXPECT_EQ(cut.ErrorMessage(),
            QStringLiteral("A resource of m.icl lies beyond the end of the file: unexpected end of data at "
                           "offset 0x%1 while reading [0x%2, 0x%3).")
                .arg(end, 0, 16)
                .arg(end + 1 - 20, 0, 16)
                .arg(end + 1, 0, 16));
    }

    // Counting gives a number for the groups listed in the table without following them to their
    // icons. Data too short to hold the header or the table counts as zero groups, not as an
    // error.
    TEST(NeReaderTest, CountGroupsReadsOnlyTheTable)
    {
        EXPECT_EQ(T16BitReader::CountGroups(oneIconFile()), 1);
        QByteArray broken = oneIconFile();
        put16(broken, 263 - 2, 9); // a missing icon is found only when the group is read
        EXPECT_EQ(T16BitReader::CountGroups(broken), 1);
        EXPECT_EQ(T16BitReader::CountGroups(QByteArray("MZ")), 0);
        // The cut at 200 falls inside the head of the first type block, which starts at 194.
        EXPECT_EQ(T16BitReader::CountGroups(oneIconFile().left(200)), 0);
    }

    // A cursor group of one entry naming the cursor; the entry's size counts the hotspot.
    QByteArray cursorGroup(uint16_t cursorId, uint32_t bytesInRes = 8, uint16_t imageType = 2)
    {
        // A 6-byte header and one entry of 14 bytes. Unlike in an icon's entry, width and height
        // are words here. The default size of 8 stands for the 4 bytes of the hotspot and a 4-byte
        // picture.
        QByteArray bytes(6 + 14, '\0');
        put16(bytes, 2, imageType);
        put16(bytes, 4, 1);
        put16(bytes, 6, 16);
        put16(bytes, 8, 32);
        put16(bytes, 10, 1);
        put16(bytes, 12, 4);
        qToLittleEndian(bytesInRes, bytes.data() + 14);
        put16(bytes, 18, cursorId);
        return bytes;
    }

    // A cursor resource: the hotspot as two words, then the picture.
    QByteArray cursor(uint16_t x, uint16_t y, const QByteArray& picture)
    {
        QByteArray bytes(4, '\0');
        put16(bytes, 0, x);
        put16(bytes, 2, y);
        return bytes + picture;
    }

    // "NAME: picture@x,y ..." of each group.
    QStringList cursorSummary(const std::vector<CursorGroup>& groups)
    {
        QStringList lines;
        for (const CursorGroup& group : groups) {
            QString line = group.name + ':';
            const TIconImageList& images = group.cursor->Images();
            // Image i and hotspot i belong together, so the summary also shows whether the two
            // lists stay in step.
            for (uint16_t i = 0; i < images.Count(); ++i)
                line += QStringLiteral(" %1@%2,%3")
                            .arg(QString::fromLatin1(images.Get(i)->Data()))
                            .arg(group.hotspots.at(i).x())
                            .arg(group.hotspots.at(i).y());
            lines << line;
        }
        return lines;
    }

    // The table of neModule: its shift word, the type blocks, the closing zero; a name
    // of the names area is found at this offset from the table's start, then further on.
    uint16_t firstNameOffset(const std::vector<NeType>& types)
    {
        // Two bytes for the shift word and two for the closing zero, then 8 for each block and 12
        // for each entry.
        size_t size = 2 + 2;
        for (const NeType& type : types)
            size += 8 + 12 * type.resources.size();
        return uint16_t(size);
    }

    // Cursor groups can be read although Load fails for want of icon groups. The second cursor
    // holds 12 bytes but its entry says 8: after the 4-byte hotspot, "two!" remains and the four
    // zeros of fill are dropped.
    TEST(NeReaderTest, CursorGroupsGiveEachImageItsHotspotWithoutTheFill)
    {
        // A module of cursors alone, one group named by text, the other by number.
        const NeType cursors { 0x8001,
            { { 0x8001, cursor(3, 5, "one!") }, { 0x8002, cursor(7, 1, QByteArray("two!\0\0\0\0", 8)) } } };
        // A name's offset depends on the shape of the table, and the groups need that offset
        // before they can be built. The probe has the same number of entries as groups, which is
        // all the calculation uses: 4 + 32 + 32 = 68.
        const NeType probe { 0x800C, { { 0, {} }, { 0, {} } } };
        const uint16_t named = firstNameOffset({ cursors, probe });
        // The second entry's size is junk (less than its hotspot): the whole resource is used.
        const NeType groups { 0x800C, { { named, cursorGroup(2) }, { 0x8001, cursorGroup(1, 2) } } };
        const QByteArray file = neModule({ cursors, groups }, { "ARROW" });
        T16BitReader reader(QStringLiteral("c.dll"), file);
        EXPECT_FALSE(reader.Load());
        EXPECT_TRUE(T16BitReader::HoldsNoIconGroups(file));
        QStringList problems;
        EXPECT_EQ(cursorSummary(reader.ReadCursorGroups(problems)),
            QStringList({ "ARROW: two!@7,1", "1: one!@3,5" }));
        EXPECT_EQ(problems, QStringList());
    }

    // A faulty group costs only itself: it gives no cursor and adds one line to problems, without
    // an exception, and the icons of the same module still load.
    TEST(NeReaderTest, ABrokenCursorGroupIsLeftOutWithItsReason)
    {
        const NeType icons { 0x8003, { { 0x8001, "ico1" } } };
        const NeType iconGroups { 0x800E, { { 0x8001, group(1) } } };
        const NeType cursors { 0x8001, { { 0x8001, cursor(1, 1, "cur!") } } };
        struct Case {
            const char* what;
            QByteArray group;
            QByteArray cursor;
            QString problem;
        };
        // In order: the group asks for number 9 where only 1 exists; 2 bytes cannot hold the
        // 4-byte hotspot; the directory's type is 1, an icon's; and 12 bytes end in the middle of
        // the only entry, which starts at 6.
        const Case cases[] = {
            { "an absent cursor", cursorGroup(9), cursor(1, 1, "cur!"),
                "cursor \"1\" was left out: Resource 9 not found." },
            { "a cursor shorter than its hotspot", cursorGroup(1), "ab",
                "cursor \"1\" was left out: cursor resource 1 is too short." },
            { "an icon's directory", cursorGroup(1, 8, 1), cursor(1, 1, "cur!"),
                "cursor \"1\" was left out: its directory is not a cursor directory." },
            { "a directory cut short", cursorGroup(1).left(12), cursor(1, 1, "cur!"),
                "cursor \"1\" was left out: its group is cut short: unexpected end of data" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const NeType broken { 0x8001, { { 0x8001, c.cursor } } };
            const NeType cursorGroups { 0x800C, { { 0x8001, c.group } } };
            T16BitReader reader(
                QStringLiteral("b.dll"), neModule({ icons, iconGroups, broken, cursorGroups }, {}));
            ASSERT_TRUE(reader.Load()) << reader.ErrorMessage().toStdString();
            QStringList problems;
            EXPECT_TRUE(reader.ReadCursorGroups(problems).empty());
            ASSERT_EQ(problems.size(), 1);
            // Only the beginning is compared, as some of the messages go on with offsets.
            EXPECT_TRUE(problems[0].startsWith(c.problem)) << problems[0].toStdString();
            // The icons are read as before.
            EXPECT_EQ(reader.Icons.size(), 1u);
        }

        // A cursor that starts beyond the end of the file.
        QByteArray file
            = neModule({ icons, iconGroups, cursors, { 0x800C, { { 0x8001, cursorGroup(1) } } } }, {});
        // The shift word, the icon block and the icon group block, with one entry each, come
        // before the head of the cursor block, so its entry lies at 178.
        const qsizetype cursorEntry = 128 + 2 + 8 + 12 + 8 + 12 + 8;
        put16(file, cursorEntry, uint16_t(file.size() + 1));
        T16BitReader beyond(QStringLiteral("b.dll"), file);
        QStringList problems;
        // Called without a Load before it; reading cursor groups does not depend on one.
        EXPECT_TRUE(beyond.ReadCursorGroups(problems).empty());
        ASSERT_EQ(problems.size(), 1);
        EXPECT_TRUE(problems[0].startsWith("cursor \"1\" was left out: cursor resource 1 lies beyond the end "
                                           "of the file: unexpected end of data at offset"))
            << problems[0].toStdString();
    }

    // Unlike a single faulty group, a table that cannot be read or that names too much data stops
    // the whole reading with an exception. A missing table is neither: the result is simply empty.
    TEST(NeReaderTest, CursorTablesThatCannotBeReadAreRefused)
    {
        const NeType cursors { 0x8001, { { 0x8001, cursor(1, 1, "cur!") } } };
        // A group named by a text the table does not hold.
        const NeType farName { 0x800C, { { 0x7000, cursorGroup(1) } } };
        T16BitReader named(QStringLiteral("n.dll"), neModule({ cursors, farName }, {}));
        QStringList problems;
        try {
            named.ReadCursorGroups(problems);
            // Reached only when nothing was thrown; without it the test would pass silently.
            ADD_FAILURE() << "a name beyond the file was read";
        } catch (const EICLReadError& error) {
            EXPECT_TRUE(error.message().startsWith(
                "The resource table of n.dll names a cursor group by a text beyond the end of the file: "))
                << error.message().toStdString();
        }

        // One picture named over and over: what the groups name stops at a few times the file.
        const QByteArray picture(4096, 'p');
        // The directory has 4000 entries, all naming cursor 1 with its 4096-byte picture. Together
        // they name about 16 million bytes out of a file of some 60 KB, which also still fits the
        // 16-bit offsets of neModule.
        QByteArray many(6 + 14 * 4000, '\0');
        put16(many, 2, 2);
        put16(many, 4, 4000);
        for (int i = 0; i < 4000; ++i) {
            put16(many, 6 + 14 * i + 12, 1);
            qToLittleEndian(uint32_t(4 + picture.size()), many.data() + 6 + 14 * i + 8);
        }
        const NeType bigCursor { 0x8001, { { 0x8001, cursor(1, 1, picture) } } };
        T16BitReader overused(
            QStringLiteral("o.dll"), neModule({ bigCursor, { 0x800C, { { 0x8001, many } } } }, {}));
        EXPECT_THROW(overused.ReadCursorGroups(problems), EResourceOveruse);

        // A module without a resource table holds no cursors; that is no fault.
        QByteArray bare = neModule({ cursors }, {});
        // Clears the resource table's offset in the NE header, which is how a module says that it
        // has no table.
        put16(bare, 64 + 36, 0);
        T16BitReader none(QStringLiteral("e.dll"), bare);
        EXPECT_TRUE(none.ReadCursorGroups(problems).empty());
    }

} // namespace
} // namespace emblo
