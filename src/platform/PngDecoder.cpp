#include "PngDecoder.h"

#include "PngRows.h"

#include <QColorSpace>
#include <QtEndian>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace emblo {

namespace {

    bool validHeader(const PngHeader& h)
    {
        if (h.compressionMethod != 0 || h.filterMethod != 0 || h.interlaceMethod > 1 || h.width == 0
            || h.height == 0)
            return false;
        const uint8_t d = h.bitDepth;
        switch (h.colorType) {
        case 0:
            return d == 1 || d == 2 || d == 4 || d == 8 || d == 16;
        case 3:
            return d == 1 || d == 2 || d == 4 || d == 8;
        case 2:
        case 4:
        case 6:
            return d == 8 || d == 16;
        default:
            return false;
        }
    }

    // The image data joined into one span, copied only when it lies in several chunks.
    std::span<const std::byte> joinedImageData(const PngParts& parts, std::vector<std::byte>& joined)
    {
        if (parts.imageData.size() == 1)
            return parts.imageData[0];
        for (const auto chunk : parts.imageData)
            joined.insert(joined.end(), chunk.begin(), chunk.end());
        return joined;
    }

    struct DecompressorDeleter {
        void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
    };

    // The inflated rows, each with its filter byte, handed out one at a time; a row stays
    // valid while the next is read, as the filters need the row above. Small pictures
    // are inflated whole at once, the quicker way; larger ones a row at a time, so a
    // picture costs little more than its pixels.
    class ImageDataRows {
    public:
        // Rows up to this many bytes together are inflated whole.
        static constexpr uint64_t kWholeAtOnce = 8u << 20;

        enum class Way { WholeAtOnce, RowByRow };

        ImageDataRows(std::span<const std::byte> data, uint64_t rawBytes, size_t widestRow, Way way)
        {
            if (way == Way::WholeAtOnce)
                ok_ = inflateWhole(data, size_t(rawBytes));
            else
                ok_ = startStream(data, widestRow);
        }
        ~ImageDataRows()
        {
            if (streaming_)
                inflateEnd(&stream_);
        }
        ImageDataRows(const ImageDataRows&) = delete;
        ImageDataRows& operator=(const ImageDataRows&) = delete;

        // False when the data could not be inflated whole: more of it than the rows, or a
        // stream damaged after them, which decoders pass over; row by row reads those.
        bool ok() const { return ok_; }

        // The next row of `bytes` bytes, its filter byte first; null when the data ends
        // before it or is damaged.
        uint8_t* next(size_t bytes)
        {
            if (!streaming_) {
                if (bytes > whole_.size() - taken_)
                    return nullptr;
                uint8_t* row = whole_.data() + taken_;
                taken_ += bytes;
                return row;
            }
            uint8_t* row = rows_[flip_ ^= 1].data();
            stream_.next_out = row;
            stream_.avail_out = uInt(bytes);
            int result = Z_OK;
            while (result == Z_OK && stream_.avail_out > 0)
                result = inflate(&stream_, Z_SYNC_FLUSH);
            ended_ = result == Z_STREAM_END;
            return stream_.avail_out == 0 ? row : nullptr;
        }

        // Whether the data after the rows is sound, as far as decoders look: more data is
        // passed over, but a stream that fails or stops before its check value fails the
        // picture.
        bool finish()
        {
            if (!streaming_ || ended_)
                return true;
            uint8_t spare = 0;
            while (stream_.avail_in > 0) {
                stream_.next_out = &spare;
                stream_.avail_out = 1;
                const int result = inflate(&stream_, Z_SYNC_FLUSH);
                if (stream_.avail_out == 0 || result == Z_STREAM_END)
                    return true;
                if (result != Z_OK)
                    return false;
            }
            return false; // the stream stops before its end and check value
        }

    private:
        bool inflateWhole(std::span<const std::byte> data, size_t rawBytes)
        {
            thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor;
            if (!decompressor) // a thread whose first try found no memory tries again
                decompressor.reset(libdeflate_alloc_decompressor());
            try {
                whole_.resize(rawBytes);
            } catch (const std::bad_alloc&) {
                return false;
            }
            size_t produced = 0;
            return decompressor
                && libdeflate_zlib_decompress(
                       decompressor.get(), data.data(), data.size(), whole_.data(), whole_.size(), &produced)
                == LIBDEFLATE_SUCCESS
                && produced == rawBytes;
        }

        bool startStream(std::span<const std::byte> data, size_t widestRow)
        {
            if (data.size() > UINT32_MAX || inflateInit(&stream_) != Z_OK)
                return false;
            streaming_ = true;
            stream_.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(data.data()));
            stream_.avail_in = uInt(data.size());
            try {
                rows_[0].resize(widestRow);
                rows_[1].resize(widestRow);
            } catch (const std::bad_alloc&) {
                return false;
            }
            return true;
        }

        bool ok_ = false;
        std::vector<uint8_t> whole_;
        size_t taken_ = 0;
        bool streaming_ = false;
        bool ended_ = false;
        z_stream stream_ {};
        std::vector<uint8_t> rows_[2];
        int flip_ = 0;
    };

    PngSamples samplesOf(const PngParts& parts)
    {
        PngSamples s;
        s.colorType = parts.header.colorType;
        s.bitDepth = parts.header.bitDepth;
        s.channels = parts.header.channels();
        const auto byteAt
            = [](std::span<const std::byte> b, size_t i) { return std::to_integer<uint8_t>(b[i]); };
        const size_t entries = std::min<size_t>(parts.palette.size() / 3, 256);
        for (size_t i = 0; i < entries; ++i)
            s.palette[i] = qRgb(byteAt(parts.palette, 3 * i), byteAt(parts.palette, 3 * i + 1),
                byteAt(parts.palette, 3 * i + 2));
        const auto& t = parts.transparency;
        const uint16_t depthMask = uint16_t((1u << s.bitDepth) - 1);
        const auto keyAt
            = [&](size_t i) { return uint16_t((byteAt(t, 2 * i) << 8 | byteAt(t, 2 * i + 1)) & depthMask); };
        if (s.colorType == 3) {
            for (size_t i = 0; t.size() <= entries && i < t.size(); ++i)
                s.palette[i]
                    = qRgba(qRed(s.palette[i]), qGreen(s.palette[i]), qBlue(s.palette[i]), byteAt(t, i));
            std::fill(s.palette.begin() + std::ptrdiff_t(std::max<size_t>(entries, 1)), s.palette.end(),
                s.palette[0]);
        } else if (s.colorType == 0 && t.size() == 2) {
            s.keyed = true;
            s.key = { keyAt(0), 0, 0 };
        } else if (s.colorType == 2 && t.size() == 6) {
            s.keyed = true;
            s.key = { keyAt(0), keyAt(1), keyAt(2) };
        }
        return s;
    }

    double fixedPoint(std::span<const std::byte> bytes, size_t index)
    {
        return qFromBigEndian<uint32_t>(bytes.data() + 4 * index) / 100000.0;
    }

    // The colour space the chunks state, as Qt's reader makes it: sRGB's own, or the
    // gamma with the chromaticities' primaries (sRGB's without them); none without gAMA.
    // It changes no pixel, but travels with the picture into the PNG files written of it.
    QColorSpace colorSpaceOf(const PngParts& parts)
    {
        if (!parts.srgb.empty())
            return QColorSpace::SRgb;
        if (parts.gamma.empty() || fixedPoint(parts.gamma, 0) <= 0)
            return {};
        const auto gamma = float(1.0 / fixedPoint(parts.gamma, 0));
        const auto& c = parts.chromaticities;
        if (c.empty())
            return QColorSpace(QColorSpace::Primaries::SRgb, gamma);
        const auto point = [&](size_t i) { return QPointF(fixedPoint(c, i), fixedPoint(c, i + 1)); };
        return QColorSpace(
            point(0), point(2), point(4), point(6), QColorSpace::TransferFunction::Gamma, gamma);
    }

    // Unfilters the pass's rows in place and writes their pixels into the image.
    bool readPass(const PngHeader& h, const PngHeader::Pass& pass, ImageDataRows& data,
        const PngSamples& samples, QImage& image)
    {
        const int columns = int(pass.columns(h.width));
        const int rows = int(pass.rows(h.height));
        if (columns == 0 || rows == 0)
            return true;
        const auto rowBytes = size_t(h.rowBytes(uint64_t(columns)));
        const size_t pixelBytes = std::max<size_t>(1, size_t(h.channels()) * h.bitDepth / 8);
        const std::vector<uint8_t> zeros(rowBytes);
        std::vector<QRgb> spread(pass.dx == 1 ? 0 : size_t(columns));
        const uint8_t* prior = zeros.data();
        for (int r = 0; r < rows; ++r) {
            uint8_t* at = data.next(1 + rowBytes);
            if (!at || !unfilterPngRow(at[0], std::span(at + 1, rowBytes), prior, pixelBytes))
                return false;
            const uint8_t* row = prior = at + 1;
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(pass.y0 + r * pass.dy));
            if (pass.dx == 1) {
                readPngRow(row, line, columns, samples);
                continue;
            }
            readPngRow(row, spread.data(), columns, samples);
            for (int c = 0; c < columns; ++c)
                line[pass.x0 + c * pass.dx] = spread[size_t(c)];
        }
        return true;
    }

    bool readPasses(
        const PngParts& parts, std::span<const std::byte> data, ImageDataRows::Way way, QImage& image)
    {
        const PngHeader& h = parts.header;
        ImageDataRows rows(data, h.rawImageBytes(), size_t(1 + h.rowBytes(h.width)), way);
        if (!rows.ok())
            return false;
        const PngSamples samples = samplesOf(parts);
        for (const PngHeader::Pass& pass : h.passes())
            if (!readPass(h, pass, rows, samples, image))
                return false;
        return rows.finish();
    }

} // namespace

QImage decodePng(const PngParts& parts)
{
    const PngHeader& h = parts.header;
    if (parts.status != PngParts::Status::Ready || !validHeader(h) || h.width > uint32_t(INT32_MAX)
        || h.height > uint32_t(INT32_MAX) || (h.colorType == 3 && parts.palette.empty()))
        return {};
    QImage image(int(h.width), int(h.height), QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    // Out of memory (a command under a limit) the picture does not decode, as when the
    // image itself cannot be allocated, rather than ending the program on a worker thread.
    try {
        std::vector<std::byte> joined;
        const std::span<const std::byte> data = joinedImageData(parts, joined);
        using Way = ImageDataRows::Way;
        if (!(h.rawImageBytes() <= ImageDataRows::kWholeAtOnce
                && readPasses(parts, data, Way::WholeAtOnce, image))
            && !readPasses(parts, data, Way::RowByRow, image))
            return {};
    } catch (const std::bad_alloc&) {
        return {};
    }
    image.setColorSpace(colorSpaceOf(parts));
    return image;
}

} // namespace emblo
