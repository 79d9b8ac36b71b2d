#include "app/ProgramWindows.h"

#include "app/OpenFiles.h"
#include "editor/EmbloU.h"
#include "libwindow/EmbloLibU.h"

namespace emblo {

ProgramWindows::ProgramWindows()
    : editor_(std::make_unique<TEmbloF>())
    , library_(std::make_unique<TEmbloLibF>())
{
    editor_->SetLibraryWindow(library_.get());
    library_->SetPictureEditor(
        [editor = editor_.get()](const TBitmap& picture) { editor->LoadPicture(picture); });
    OpenDroppedFiles(*editor_, *library_);
    QObject::connect(library_.get(), &TEmbloLibF::QuitRequested, editor_.get(), &TEmbloF::close);
}

ProgramWindows::~ProgramWindows()
{
    // The library window goes first: its "Edit" refers to the editor.
    library_.reset();
    editor_.reset();
}

} // namespace emblo
