// The program's windows, created in their fixed order: the main window first (it builds the shared
// objects), then the palette, the print preview form, the print dialog, the settings dialog and the
// date data editor, all hidden.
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
    TWriteForm& palette() { return *m_palette; }
    TPropertyForm& propertyForm() { return *m_propertyForm; }
    TPrtsetForm& printForm() { return *m_printForm; }

private:
    std::unique_ptr<TCalForm> m_main;
    std::unique_ptr<TWriteForm> m_palette;
    std::unique_ptr<TPreviewForm> m_preview;
    std::unique_ptr<TPrtsetForm> m_printForm;
    std::unique_ptr<TPropertyForm> m_propertyForm;
    std::unique_ptr<TEditForm> m_editForm;
};

}  // namespace tv
