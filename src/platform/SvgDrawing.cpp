/*
 * Takes SVG bytes from outside, holds them to fixed limits and paints them into square images. The
 * constructor is the gate: the byte count comes first, then one pass over the XML, then Qt SVG's
 * own parse, and last the dimensions the drawing claims. A failed check leaves through refuse,
 * which throws, so an SvgDrawing that exists has a loaded renderer and a view box of positive
 * size. render relies on that and divides by the view box without testing it again.
 */
#include "platform/SvgDrawing.h"

#include "platform/Exception.h"
#include "platform/Streams.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

namespace emblo {

namespace {

    // Only a leading '#' or "data:" counts as inside, so "#a" gives false while a relative name
    // such as "logo.png" gives true. An empty value gives true as well.
    bool refersOutside(QStringView value)
    {
        const QStringView target = value.trimmed();
        return !target.startsWith(QLatin1Char('#'))
            && !target.startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
    }

    // Never returns: callers have no return of their own after it and count on the throw.
    void refuse(const QString& name, const QString& why)
    {
        throw Exception(QStringLiteral("%1 is not taken as an SVG drawing: %2.").arg(name, why));
    }

    // depth and elements already include the element at hand, so the root arrives as 1 and 1. The
    // limits themselves still pass: level 64 is taken, level 65 is refused.
    void checkElement(const QXmlStreamReader& xml, int depth, int elements, const QString& name)
    {
        if (depth == 1 && xml.name() != QLatin1String("svg"))
            refuse(name, QStringLiteral("its outermost element is <%1>, not <svg>").arg(xml.name()));
        if (depth > MaxSvgDepth)
            refuse(name,
                QStringLiteral("its elements nest more than %1 deep (line %2)")
                    .arg(MaxSvgDepth)
                    .arg(xml.lineNumber()));
        if (elements > MaxSvgElements)
            refuse(name, QStringLiteral("it holds more than %1 elements").arg(MaxSvgElements));
        // name() leaves out the namespace prefix, so xlink:href is caught as well as href.
        for (const QXmlStreamAttribute& attribute : xml.attributes())
            if (attribute.name() == QLatin1String("href") && refersOutside(attribute.value()))
                refuse(name,
                    QStringLiteral("line %1 refers to '%2' outside the drawing, which is never fetched")
                        .arg(xml.lineNumber())
                        .arg(attribute.value().left(200)));
    }

    // The reader gives out entity declarations only while it stands on the DTD token, so this must
    // run before checkXml reads on.
    void checkDtd(const QXmlStreamReader& xml, const QString& name)
    {
        for (const QXmlStreamEntityDeclaration& entity : xml.entityDeclarations())
            if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                refuse(name,
                    QStringLiteral("it declares the external entity '%1', which is never read")
                        .arg(entity.name()));
    }

    // One pass over the XML, before Qt SVG builds anything from it. The reader refuses an
    // entity that expands beyond its limit (a "billion laughs" bomb) as not well formed.
    void checkXml(const QByteArray& bytes, const QString& name)
    {
        QXmlStreamReader xml(bytes);
        int depth = 0;
        int elements = 0;
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                checkElement(xml, ++depth, ++elements, name);
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            case QXmlStreamReader::DTD:
                checkDtd(xml, name);
                break;
            // The reader puts in the text of declared entities itself; this token is left for a
            // name it cannot resolve.
            case QXmlStreamReader::EntityReference:
                refuse(name,
                    QStringLiteral("line %1 uses the undeclared entity '%2'")
                        .arg(xml.lineNumber())
                        .arg(xml.name()));
                break;
            default:
                break;
            }
        }
        // atEnd is also true after an error, so the loop stops on broken XML too, and only this
        // test tells the two endings apart.
        if (xml.hasError())
            refuse(name,
                QStringLiteral("its XML is not well formed at line %1 (%2)")
                    .arg(xml.lineNumber())
                    .arg(xml.errorString()));
        if (elements == 0)
            refuse(name, QStringLiteral("it holds no elements"));
    }

    QString unitsText(QSizeF size)
    {
        return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    }

    void checkSize(const QSvgRenderer& renderer, const QString& name)
    {
        // The default size and the view box can differ, so both are held to the limit. render
        // scales by the view box.
        for (const QSizeF size : { QSizeF(renderer.defaultSize()), renderer.viewBoxF().size() }) {
            if (size.width() > MaxSvgSide || size.height() > MaxSvgSide)
                refuse(name,
                    QStringLiteral("it claims %1 units, and a drawing of at most %2 units a side is taken")
                        .arg(unitsText(size))
                        .arg(MaxSvgSide));
            // Written as a negation so that a NaN side, for which every comparison is false, is
            // refused too.
            if (!(size.width() > 0 && size.height() > 0))
                refuse(name,
                    QStringLiteral("its size is %1 units, so nothing of it would show").arg(unitsText(size)));
        }
    }

} // namespace

SvgDrawing::SvgDrawing(QByteArray bytes, const QString& name)
    : bytes_(std::move(bytes))
{
    // The parameter has been moved from by now, so every check reads the member.
    if (bytes_.size() > MaxSvgBytes)
        refuse(name,
            QStringLiteral("it is %1 bytes, more than the %2 bytes a drawing may have")
                .arg(bytes_.size())
                .arg(MaxSvgBytes));
    checkXml(bytes_, name);
    renderer_ = std::make_unique<QSvgRenderer>();
    if (!renderer_->load(bytes_) || !renderer_->isValid())
        refuse(name, QStringLiteral("Qt SVG could not read it"));
    checkSize(*renderer_, name);
}

// Defined here because the header only forward-declares QSvgRenderer, and unique_ptr needs the
// complete type to delete it.
SvgDrawing::~SvgDrawing() = default;

std::unique_ptr<SvgDrawing> SvgDrawing::load(const QString& fileName)
{
    return std::make_unique<SvgDrawing>(ReadWholeFile(fileName), fileName);
}

QImage SvgDrawing::render(int side) const
{
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds arbitrary pixels, which would show wherever the drawing does not paint.
    picture.fill(Qt::transparent);
    const QSizeF units = renderer_->viewBoxF().size();
    // The smaller ratio makes both sides fit. A view box of 200 x 100 at side 64 gives min(0.32,
    // 0.64) = 0.32, so 64 x 32 is drawn at (0, 16).
    const double scale = std::min(side / units.width(), side / units.height());
    const QSizeF drawn = units * scale;
    const QRectF target(QPointF((side - drawn.width()) / 2, (side - drawn.height()) / 2), drawn);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer_->render(&painter, target);
    // Painting ends before the pixels are read for the conversion.
    painter.end();
    return picture.convertToFormat(QImage::Format_ARGB32);
}

bool looksLikeSvg(const QByteArray& head)
{
    // trimmed does not remove a byte-order mark, so it is cut first. Only 256 bytes are looked at,
    // and other XML or HTML passes too; the constructor makes the real checks.
    const QByteArray rest = head.startsWith("\xEF\xBB\xBF") ? head.mid(3, 256) : head.left(256);
    return rest.trimmed().startsWith('<');
}

} // namespace emblo
