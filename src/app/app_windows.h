// The program's windows: the main window first (it builds the shared objects). The palette, the
// print preview form, the print dialog, the settings dialog and the date data editor are made
// hidden when one of them is first needed, so that the start builds only what the first frame
// shows. The program makes the palette right after the first frame (its start restores the drawing
// tool, colour, pen size and text font from the settings); scribble mode makes it at once if that
// has not happened yet.
#pragma once

#include "app/cal_form.h"

#include <memory>

namespace tv {

class TWriteForm;
class TPreviewForm;
class TPrtsetForm;
class TPropertyForm;
class TEditForm;

class AppWindows {
public:
    explicit AppWindows(const StartOptions& options);
    ~AppWindows();

    TCalForm& main() { return *m_main; }
    // Made on first use: the palette, the print preview form with the print dialog, the date data
    // editor with the settings dialog.
    TWriteForm& palette();
    TPrtsetForm& printForm();
    TPropertyForm& propertyForm();

private:
    std::unique_ptr<TCalForm> m_main;
    std::unique_ptr<TWriteForm> m_palette;
    std::unique_ptr<TPreviewForm> m_preview;
    std::unique_ptr<TPrtsetForm> m_printForm;
    std::unique_ptr<TPropertyForm> m_propertyForm;
    std::unique_ptr<TEditForm> m_editForm;
};

}  // namespace tv
