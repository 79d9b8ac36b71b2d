/*
 * Serves bytes held in memory through bounds-checked range reads, and gives sources without their
 * own scattered read a fallback that fills the parts from one read.
 */
#include "ByteSource.h"

#include <algorithm>

namespace emblo {

MemorySource::MemorySource(QByteArray bytes, QString name)
    : bytes_(std::move(bytes))
    , name_(std::move(name))
{
}

bool ByteSource::readScattered(uint64_t offset, std::span<const std::span<char>> parts) const
{
    uint64_t count = 0;
    for (const std::span<char> part : parts)
        count += part.size();
    const std::optional<QByteArray> bytes = read(offset, count);
    if (!bytes)
        return false;
    scatter(*bytes, parts);
    return true;
}

void ByteSource::scatter(const QByteArray& bytes, std::span<const std::span<char>> parts)
{
    const char* from = bytes.constData();
    // Parts of 4 and 6 bytes take bytes 0 to 3 and 4 to 9; an empty part takes none.
    for (const std::span<char> part : parts) {
        std::copy_n(from, part.size(), part.data());
        from += part.size();
    }
}

std::optional<QByteArray> MemorySource::read(uint64_t offset, uint64_t count) const
{
    if (!has(offset, count))
        return std::nullopt;
    // The check bounds both numbers by the array's size, so neither cast can overflow.
    return bytes_.mid(qsizetype(offset), qsizetype(count));
}

std::span<const std::byte> MemorySource::inMemory() const
{
    return { reinterpret_cast<const std::byte*>(bytes_.constData()), size_t(bytes_.size()) };
}

ByteRange ByteRange::inMemory(QByteArray bytes)
{
    // Taken before the move below, after which the array's size can no longer be relied on.
    const auto size = uint64_t(bytes.size());
    return { std::make_shared<MemorySource>(std::move(bytes)), 0, size };
}

} // namespace emblo
