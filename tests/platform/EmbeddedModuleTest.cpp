/*
 * Checks that EmbeddedModule offers .ico files the way a module offers its icon resources: a named
 * group directory for each file and a numbered icon for each picture. The test builds tiny icon
 * files whose pictures are runs of one letter, so the bytes found show which picture they came
 * from. Numbering follows the sorted names rather than the order the files were given in.
 */
#include "platform/EmbeddedModule.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    // An .ico of the given pictures, each `size` bytes of one letter; entries say
    // 16x16 at 4 bits.
    QByteArray icoFile(const QByteArray& letters, uint32_t size)
    {
        QByteArray ico(6 + 16 * letters.size(), '\0');
        qToLittleEndian(uint16_t(1), ico.data() + 2);
        qToLittleEndian(uint16_t(letters.size()), ico.data() + 4);
        for (qsizetype i = 0; i < letters.size(); ++i) {
            // Fetched anew for each picture, because the append below may move the buffer.
            char* entry = ico.data() + 6 + 16 * i;
            entry[0] = entry[1] = 16;
            qToLittleEndian(uint16_t(4), entry + 6);
            qToLittleEndian(size, entry + 8);
            // The current size is where the next picture will start, so it must be read before the
            // append. With "wx" of 3 bytes each, the pictures start at 38 and 41.
            qToLittleEndian(uint32_t(ico.size()), entry + 12);
            ico.append(QByteArray(size, letters[i]));
        }
        return ico;
    }

    TEST(EmbeddedModuleTest, ServesIcoFilesAsNamedIconGroups)
    {
        const EmbeddedModule module(
            { { QStringLiteral("WORLD"), icoFile("wx", 3) }, { QStringLiteral("A"), icoFile("a", 5) },
                { QStringLiteral("BROKEN"), icoFile("b", 5).chopped(1) } });

        std::vector<ResourceName> expected { QStringLiteral("A"), QStringLiteral("WORLD") };
        EXPECT_EQ(module.names(RT_GROUP_ICON), expected)
            << "sorted like a module's named entries; broken file left out";

        // WORLD's directory: its .ico header, each 12-byte entry start, then icon numbers
        // 2 and 3 (A took 1).
        const auto world = module.find(RT_GROUP_ICON, QStringLiteral("world"));
        // The lookup asks for "world" while the file is named WORLD, so names match without regard
        // to case.
        ASSERT_TRUE(world);
        // A group entry takes 14 bytes instead of the file's 16: the first 12 are the same, then a
        // two-byte icon number replaces the four-byte offset.
        ASSERT_EQ(world->size(), 6 + 2 * 14);
        const QByteArray ico = icoFile("wx", 3);
        EXPECT_EQ(world->left(6), ico.left(6));
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(world->mid(6 + 14 * i, 12), ico.mid(6 + 16 * i, 12));
            const auto number = qFromLittleEndian<quint16>(world->constData() + 6 + 14 * i + 12);
            EXPECT_EQ(number, 2 + i);
            EXPECT_EQ(module.find(RT_ICON, number), QByteArray(3, "wx"[i]));
        }
        EXPECT_EQ(module.find(RT_ICON, quint16(1)), QByteArray(5, 'a'));
        // BROKEN lacks the last byte its entry claims. It took no number, so the three good
        // pictures use 1 to 3 and 4 finds nothing.
        EXPECT_FALSE(module.find(RT_ICON, quint16(4)));
        EXPECT_FALSE(module.find(RT_GROUP_ICON, quint16(1)));
        EXPECT_FALSE(module.find(RT_GROUP_ICON, QStringLiteral("BROKEN")));
    }

} // namespace
} // namespace emblo
