// Build-time helper: scales the program's 32x32 picture to one size of the desktop's
// icon theme. The picture is pixel art, so it is enlarged by whole factors with every
// pixel kept square and sharp; a size between two factors (48) is enlarged past it and
// then smoothed down, and smaller sizes are smoothed down directly.
// Usage: scale_icon IN.png SIZE OUT.png
#include <QImage>
#include <cstdio>

namespace {

QImage smoothTo(const QImage& picture, int size)
{
    // Premultiplied alpha keeps transparent pixels' colours out of the blend.
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

QImage scaledIcon(const QImage& picture, int size)
{
    const int side = picture.width();
    if (size <= side)
        return size == side ? picture : smoothTo(picture, size);
    const int factor = (size + side - 1) / side;
    const QImage enlarged
        = picture.scaled(side * factor, side * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return enlarged.width() == size ? enlarged : smoothTo(enlarged, size);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fputs("Usage: scale_icon IN.png SIZE OUT.png\n", stderr);
        return 2;
    }
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    const int size = QByteArray(argv[2]).toInt();
    if (picture.isNull() || picture.width() != picture.height() || size < 1 || size > 4096) {
        std::fprintf(
            stderr, "scale_icon: %s is not a square picture, or %s is not a size.\n", argv[1], argv[2]);
        return 1;
    }
    if (!scaledIcon(picture, size).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "scale_icon: %s could not be written.\n", argv[3]);
        return 1;
    }
    return 0;
}
