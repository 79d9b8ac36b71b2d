#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace emblo {

class TIconLibrary;
class TIconImage;
class ByteWriter;

// Writes a library as an .icl file: a minimal 16-bit NE module holding one
// RT_GROUP_ICON resource per icon (IDs 1..n), one RT_ICON resource per image (IDs
// 1..m across the library), the icons' names, and nothing else. The whole file is
// built in memory and stored in one step.
class T16BitWriter {
public:
    static constexpr int MaxImages = 32767;
    static constexpr int MaxNameBytes = 255;
    // Icons and images together: the names table follows one 12-byte entry for each,
    // and its offset from the NE header must fit 16 bits.
    static constexpr int MaxResources = (0xFFFF - 64 - 20) / 12;

    explicit T16BitWriter(const TIconLibrary& library);

    // Checks the limits (EICLReadError naming the file and the icon), builds the
    // file and replaces the target atomically (EFCreateError "Cannot create file %s").
    // Pictures that can no longer be read stop it with one EReadError that names every
    // icon they belong to; nothing is written then.
    void SaveToFile(const QString& fileName);
    // The bytes SaveToFile stores, after the same checks.
    QByteArray Build(const QString& fileName);

    uint16_t AlignShift() const { return alignShift_; }

private:
    void CheckLimits(const QString& fileName);
    void WriteResourceTable(ByteWriter& out);
    void WriteNames(ByteWriter& out);
    void ComputeAlignShift(ByteWriter& out, const QString& fileName);
    struct Layout {
        bool fits; // every offset and length within 16 bits
        uint64_t end; // where the last resource ends
    };
    Layout LayoutFor(uint64_t namesEnd, uint16_t shift) const;
    // Throws EReadError naming every icon whose pictures cannot be read, after trying all.
    void WriteResources(ByteWriter& out, const QString& fileName);
    void PadToAlignment(ByteWriter& out) const;
    void PatchEntry(ByteWriter& out, uint64_t entryPos, uint64_t start, uint64_t end) const;

    std::vector<const TIconImage*> images() const;

    const TIconLibrary& library_;
    uint16_t alignShift_ = 1;
    std::vector<QByteArray> names_; // Windows-1252, one per icon
    std::vector<uint64_t> groupEntryPos_;
    std::vector<uint64_t> iconEntryPos_;
    int64_t totalImages_ = 0;
};

} // namespace emblo
