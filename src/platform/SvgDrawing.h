#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

class QSvgRenderer;

namespace emblo {

// SVG drawings taken as the master of an icon, rendered at each size from the vector.
// A drawing is outside input: before Qt SVG sees it, it is read once as XML and refused
// when it is more than MaxSvgBytes, nests elements deeper than MaxSvgDepth, holds more
// than MaxSvgElements elements, expands an entity beyond the XML reader's limit,
// declares an external entity, refers to anything outside itself (an href that is not
// "#id" or a data: URL), or claims more than MaxSvgSide units a side. Nothing outside
// the drawing is ever fetched or read.
constexpr int MaxSvgBytes = 8 << 20;
constexpr int MaxSvgDepth = 64;
constexpr int MaxSvgElements = 100000;
constexpr int MaxSvgSide = 16384;

class SvgDrawing {
public:
    // Throws Exception naming `name` and saying why the bytes are refused.
    SvgDrawing(QByteArray bytes, const QString& name);
    ~SvgDrawing();
    SvgDrawing(const SvgDrawing&) = delete;
    SvgDrawing& operator=(const SvgDrawing&) = delete;

    // The drawing of a file; throws EFOpenError "Cannot open file %s" when it cannot be read.
    static std::unique_ptr<SvgDrawing> load(const QString& fileName);

    // The drawing rendered to side x side (ARGB32, antialiased), its aspect kept and
    // centred, with the rest transparent.
    QImage render(int side) const;

    // The bytes as they were read, checked.
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    std::unique_ptr<QSvgRenderer> renderer_;
};

// True when the bytes look like an SVG drawing rather than a picture: after an optional
// byte-order mark and blanks they open with '<' (PNG opens with 0x89).
bool looksLikeSvg(const QByteArray& head);

} // namespace emblo
