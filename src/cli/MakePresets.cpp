/*
 * Translates preset names and builds every file of an icon set in memory. The side tables drive
 * both halves: presetSides reads them to tell which pictures the masters have to hold, and makeSet
 * hands those masters to the builder for the preset, which walks the same tables. So presetSides
 * comes first, and a builder may ask the masters only for sides it reports.
 */
#include "MakePresets.h"

#include "platform/IcnsFile.h"
#include "platform/PngPicture.h"
#include "platform/Streams.h"
#include "platform/SvgDrawing.h"

namespace emblo {

namespace {

    const int kWindowsSides[] = { 16, 20, 24, 32, 40, 48, 64, 96, 256 };
    // Each side here has to be in kWindowsSides too, since presetSides reports no others for the
    // windows preset.
    const int kClassicSides[] = { 16, 32, 48 };
    const int kFaviconIcoSides[] = { 16, 32, 48 };
    const int kHicolorSides[] = { 16, 22, 24, 32, 48, 64, 96, 128, 256, 512 };

    struct NamedPng {
        const char* file;
        int side;
    };
    const NamedPng kFaviconPngs[]
        = { { "apple-touch-icon.png", 180 }, { "icon-192.png", 192 }, { "icon-512.png", 512 } };

    // Points and scales of the macOS set: 16 to 512 points, each also at @2x.
    const int kMacPoints[] = { 16, 32, 128, 256, 512 };

    // Saves the icon to a memory stream, so both presets that hold an .ico get bytes that fit a
    // SetFile.
    QByteArray icoBytes(
        const MasterPictures& masters, const std::vector<WantedImage>& wanted, ColourReduction reduction)
    {
        TMemoryStream stream;
        MakeIconOf(masters, wanted, reduction)->SaveToStream(stream);
        return stream.Bytes();
    }

    std::vector<SetFile> windowsSet(const MasterPictures& masters, const SetOptions& options)
    {
        std::vector<WantedImage> wanted;
        for (int side : kWindowsSides)
            wanted.push_back({ side, 32 });
        // With classic the .ico holds 15 images: nine at 32 bits, then 16, 32 and 48 at 8 bits,
        // then the same three at 4 bits.
        if (options.classic)
            for (int bits : { 8, 4 })
                for (int side : kClassicSides)
                    wanted.push_back({ side, bits });
        return { { QString(), icoBytes(masters, wanted, options.reduction) } };
    }

    // Gives four files: favicon.ico with three 32-bit images, then a PNG for each of 180, 192 and
    // 512.
    std::vector<SetFile> faviconSet(const MasterPictures& masters, const SetOptions& options)
    {
        std::vector<WantedImage> wanted;
        for (int side : kFaviconIcoSides)
            wanted.push_back({ side, 32 });
        std::vector<SetFile> files { { QStringLiteral("favicon.ico"),
            icoBytes(masters, wanted, options.reduction) } };
        for (const NamedPng& png : kFaviconPngs)
            files.push_back({ QString::fromLatin1(png.file), PngBytes(masters.at(png.side)) });
        return files;
    }

    std::vector<SetFile> hicolorSet(const MasterPictures& masters, const SetOptions& options)
    {
        std::vector<SetFile> files;
        // The first arg fills both %1, so side 48 gives 48x48/apps/. The name goes in last, so a
        // percent sign in it is not taken for a place marker.
        for (int side : kHicolorSides)
            files.push_back({ QStringLiteral("%1x%1/apps/%2.png").arg(side).arg(options.name),
                PngBytes(masters.at(side)) });
        // Masters without a drawing leave the set at its ten PNGs.
        if (const SvgDrawing* drawing = masters.drawing())
            files.push_back({ QStringLiteral("scalable/apps/%1.svg").arg(options.name), drawing->bytes() });
        return files;
    }

    // PNG members only: every macOS since 10.7 draws them, and they keep the alpha whole.
    std::vector<SetFile> macosSet(const MasterPictures& masters)
    {
        std::vector<IcnsMember> members;
        for (int scale : { 1, 2 })
            for (int points : kMacPoints) {
                // 32 pixels come up twice, for 32 points at 1x and 16 at @2x, so the type is
                // looked up by scale as well. The lookup has to know each pair, because its result
                // is dereferenced at once.
                const int pixels = points * scale;
                members.push_back({ icnsPngType(pixels, scale)->type, PngBytes(masters.at(pixels)), 0 });
            }
        // 64 pixels at 1x, which only the PNG types of the newest systems name.
        members.insert(members.begin() + 2, { icnsPngType(64, 1)->type, PngBytes(masters.at(64)), 0 });
        // Eleven members by now. The 64-pixel one sits third, after 16 and 32, so the 1x sides
        // still ascend; that position depends on the start of kMacPoints.
        return { { QString(), writeIcns(members) } };
    }

} // namespace

std::optional<Preset> presetNamed(const QString& name)
{
    // The match is exact and case-sensitive. A preset left out of this list could not be chosen by
    // name.
    for (Preset preset : { Preset::Windows, Preset::Favicon, Preset::Hicolor, Preset::Macos })
        if (name == presetName(preset))
            return preset;
    return std::nullopt;
}

QString presetName(Preset preset)
{
    switch (preset) {
    case Preset::Windows:
        return QStringLiteral("windows");
    case Preset::Favicon:
        return QStringLiteral("favicon");
    case Preset::Hicolor:
        return QStringLiteral("hicolor");
    case Preset::Macos:
        return QStringLiteral("macos");
    }
    return {};
}

bool presetWritesFolder(Preset preset)
{
    return preset == Preset::Favicon || preset == Preset::Hicolor;
}

// Has meaning only where presetWritesFolder is false; the folder presets fall through to .ico as
// well.
QString presetExtension(Preset preset)
{
    return preset == Preset::Macos ? QStringLiteral(".icns") : QStringLiteral(".ico");
}

std::set<int> presetSides(Preset preset)
{
    switch (preset) {
    case Preset::Windows:
        return { std::begin(kWindowsSides), std::end(kWindowsSides) };
    case Preset::Favicon: {
        std::set<int> sides(std::begin(kFaviconIcoSides), std::end(kFaviconIcoSides));
        for (const NamedPng& png : kFaviconPngs)
            sides.insert(png.side);
        return sides;
    }
    case Preset::Hicolor:
        return { std::begin(kHicolorSides), std::end(kHicolorSides) };
    case Preset::Macos: {
        // 32 points doubled gives 64 too, and the set keeps it once: seven sides in all, from 16
        // to 1024.
        std::set<int> sides { 64 };
        for (int points : kMacPoints)
            sides.insert({ points, points * 2 });
        return sides;
    }
    }
    return {};
}

std::vector<SetFile> makeSet(Preset preset, const MasterPictures& masters, const SetOptions& options)
{
    switch (preset) {
    case Preset::Windows:
        return windowsSet(masters, options);
    case Preset::Favicon:
        return faviconSet(masters, options);
    case Preset::Hicolor:
        return hicolorSet(masters, options);
    case Preset::Macos:
        return macosSet(masters);
    }
    return {};
}

std::vector<int> windowsSides()
{
    return { std::begin(kWindowsSides), std::end(kWindowsSides) };
}

} // namespace emblo
