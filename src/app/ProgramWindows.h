#pragma once

#include "libwindow/EmbloLibU.h"

#include <memory>

namespace emblo {

class TEmbloF;
class TIconImage;

// The program's two windows, made and wired together: the editor first, as the main
// window, then the library window, hidden. Tools, "&Library" shows the library window;
// the library's "Edit" sends its picture to the editor; files dropped on either window
// open as on the command line. The one place that knows both windows.
class ProgramWindows {
public:
    ProgramWindows();
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    TEmbloF& Editor() const { return *editor_; }
    TEmbloLibF& Library() const { return *library_; }

private:
    // "Edit Image": the library's image into the editor, whose Store in Library puts it back.
    void editLibraryImage(const TIconImage& image, const TEmbloLibF::ImageOrigin& origin);

    std::unique_ptr<TEmbloF> editor_;
    std::unique_ptr<TEmbloLibF> library_;
};

} // namespace emblo
