#pragma once

#include "library/IconList.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace emblo {

class TIconImage;
class TIconLibrary;

// Icon pictures and libraries made up for measuring: 4-bit bitmaps with a colour and
// mask pattern that differs from picture to picture, so decoding does real work and no
// two pictures share their bytes.

// A side x side 4-bit icon picture: header, 16-colour palette, colour rows, mask rows.
QByteArray FourBitPicture(int side, unsigned seed);
std::unique_ptr<TIconImage> FourBitImage(int side, unsigned seed);

// `icons` icons named "Icon 1"... each holding one picture of every side given.
NamedIconList SyntheticIcons(int icons, const std::vector<int>& sides);

// Replaces the library's icons by `icons` icons named "Icon 1"... each holding one
// picture of every side given, in that order.
void FillLibrary(TIconLibrary& library, int icons, const std::vector<int>& sides);

// Writes such a library as an .icl file.
void WriteSyntheticLibrary(const QString& fileName, int icons, const std::vector<int>& sides);

} // namespace emblo
