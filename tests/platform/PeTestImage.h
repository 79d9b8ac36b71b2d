#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cstdint>
#include <initializer_list>

namespace emblo::test {

// A hand-laid PE image with one section, .rsrc, holding a small resource tree.
// Offsets below count from the section's start, which is the tree's root
// (RVA 0x1000, file offset 0x200):
//
//   0    root directory: one numbered type, 14 -> names directory at 24
//   24   names directory: 1 named entry ("GROUP") -> 56, 1 numbered (5) -> 80
//   56   languages of GROUP: 1033 -> data entry at 104
//   80   languages of 5:     1033 -> data entry at 120
//   104  data entry: RVA 0x1100, 8 bytes ("AAAAAAAA")
//   120  data entry: RVA 0x1108, 8 bytes ("BBBBBBBB")
//   136  name string: length 5, "GROUP" in UTF-16
//   256  the two resources' bytes
//
// Tests overwrite single fields to make the faults that hostile files carry.
struct PeTestImage {
    static constexpr uint32_t kSectionRva = 0x1000;
    static constexpr uint32_t kSectionFileOffset = 0x200;
    static constexpr uint32_t kSectionSize = 272;

    // Field positions in the tree, for the tests' patches.
    static constexpr uint32_t kRootTypeTarget = 16 + 4;
    static constexpr uint32_t kNamesIdCount = 24 + 14;
    static constexpr uint32_t kNamedEntryName = 24 + 16;
    static constexpr uint32_t kNamedEntryTarget = 24 + 16 + 4;
    static constexpr uint32_t kNumberedEntryTarget = 24 + 24 + 4;
    static constexpr uint32_t kNamedLanguageTarget = 56 + 16 + 4;
    static constexpr uint32_t kNamedDataRva = 104;
    static constexpr uint32_t kNamedDataSize = 108;
    static constexpr uint32_t kNameLength = 136;

    explicit PeTestImage(bool pe32Plus = false)
    {
        const uint16_t optionalSize = pe32Plus ? 240 : 224;
        bytes = QByteArray(int(kSectionFileOffset + kSectionSize), '\0');
        put16(0, 0x5A4D);
        put32(0x3C, 64);
        put32(64, 0x00004550);
        put16(68, pe32Plus ? 0x8664 : 0x14C);
        put16(70, 1); // one section
        put16(84, optionalSize);
        const uint32_t optional = 88;
        put16(optional, pe32Plus ? 0x20B : 0x10B);
        const uint32_t directories = optional + (pe32Plus ? 112 : 96);
        put32(optional + (pe32Plus ? 108 : 92), 16);
        put32(directories + 16, kSectionRva);
        put32(directories + 20, kSectionSize);
        const uint32_t section = optional + optionalSize;
        bytes.replace(section, 6, ".rsrc\0", 6);
        put32(section + 8, kSectionSize);
        put32(section + 12, kSectionRva);
        put32(section + 16, kSectionSize);
        put32(section + 20, kSectionFileOffset);
        layTree();
    }

    void layTree()
    {
        directory(0, 0, 1);
        entry(16, 14, 0x80000000u | 24);
        directory(24, 1, 1);
        entry(40, 0x80000000u | 136, 0x80000000u | 56);
        entry(48, 5, 0x80000000u | 80);
        directory(56, 0, 1);
        entry(72, 1033, 104);
        directory(80, 0, 1);
        entry(96, 1033, 120);
        tree32(104, kSectionRva + 256);
        tree32(108, 8);
        tree32(120, kSectionRva + 264);
        tree32(124, 8);
        tree16(136, 5);
        for (int i = 0; i < 5; ++i)
            tree16(138 + 2 * i, "GROUP"[i]);
        bytes.replace(int(kSectionFileOffset + 256), 16, "AAAAAAAABBBBBBBB", 16);
    }

    // Makes the resource section (of a PE32 image) size bytes long, for trees larger
    // than the one laid out by default.
    void resizeSection(uint32_t size)
    {
        bytes.resize(qsizetype(kSectionFileOffset + size));
        const uint32_t section = 88 + 224;
        put32(section + 8, size);
        put32(section + 16, size);
        put32(88 + 96 + 20, size);
    }

    void directory(uint32_t at, uint16_t named, uint16_t numbered)
    {
        tree16(at + 12, named);
        tree16(at + 14, numbered);
    }
    void entry(uint32_t at, uint32_t name, uint32_t target)
    {
        tree32(at, name);
        tree32(at + 4, target);
    }

    void tree16(uint32_t at, uint16_t value) { put16(kSectionFileOffset + at, value); }
    void tree32(uint32_t at, uint32_t value) { put32(kSectionFileOffset + at, value); }
    void put16(uint32_t at, uint16_t value) { qToLittleEndian(value, bytes.data() + at); }
    void put32(uint32_t at, uint32_t value) { qToLittleEndian(value, bytes.data() + at); }

    QByteArray bytes;
};

} // namespace emblo::test
