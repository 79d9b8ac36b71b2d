#pragma once

#include <QString>

namespace emblo {

class EditorPicture;

// The one image an editor save writes as an .ico file: its size and bits per pixel (4 or 8
// for 16 or 256 colours, 32 for true colour with alpha).
struct WrittenIcon {
    int width = 32;
    int height = 32;
    int bits = 8;
};

// What File, "Save As Icon..." writes for the picture: the picture the window's own
// commands know always at 256 (hiresIconMode) or 16 colours, any other picture at its own
// size and depth, the mode standing in for a palette picture that has no depth of its own.
WrittenIcon WrittenIconOf(const EditorPicture& picture, bool hiresIconMode);

// What writing the icon over an existing .ico file would lose that the editor does not
// show or keep: more than one image, or one image of another size or of more colours.
// One sentence that says so ("x.ico holds 10 images; saving keeps only this 32×32 picture
// in 256 colours."), or empty when the file holds nothing more, is no icon or cannot be
// read: the question about replacing it then says all there is to say.
QString IconReplacementLoss(const QString& fileName, const WrittenIcon& written);

} // namespace emblo
