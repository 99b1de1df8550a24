#include "app/app_windows.h"

#include "app/page_view.h"
#include "palette/write_form.h"
#include "print/edit_form.h"
#include "print/preview_form.h"
#include "print/prtset_form.h"
#include "settings/gui/property_form.h"

namespace tv {

AppWindows::AppWindows(const StartOptions& options) : m_main(std::make_unique<TCalForm>(options)) {
    if (m_main->refused()) return;  // another copy holds the data folder: no other window is made
    m_main->setPaletteMaker([this] { return &palette(); });
    m_main->setPrintForm([this] { return &printForm(); });
    m_main->setPropertyForm([this] { return &propertyForm(); });
}

TWriteForm& AppWindows::palette() {
    if (!m_palette) {
        // A tool window of the main window: it stays above it and minimises with it.
        m_palette = std::make_unique<TWriteForm>(*m_main->iniMain(), *m_main, m_main.get());
        m_main->setPalette(m_palette.get());
    }
    return *m_palette;
}

TPrtsetForm& AppWindows::printForm() {
    if (!m_printForm) {
        m_preview = std::make_unique<TPreviewForm>();
        TCalForm* form = m_main.get();
        m_printForm = std::make_unique<TPrtsetForm>(
            PrintSource{[form] { return static_cast<const QImage*>(&form->mainImg()->bitmap()); },
                        [form] { return form->currentDate(); }, [form] { return form->scribbles(); },
                        [form] { return form->mainImg()->size(); }, [form](int year) { form->printYearSheet(year); },
                        [form](int year) { form->writePlanner(year); }},
            m_main.get());
    }
    return *m_printForm;
}

TPropertyForm& AppWindows::propertyForm() {
    if (!m_propertyForm) {
        m_propertyForm = std::make_unique<TPropertyForm>(*m_main->iniMain(), m_main.get());
        m_editForm = std::make_unique<TEditForm>(m_main.get());
        m_propertyForm->setDateEditor(m_editForm.get());
    }
    return *m_propertyForm;
}

AppWindows::~AppWindows() {
    // The dialogs go first; the main window goes last, and with it the settings store writes its file.
    m_editForm.reset();
    m_propertyForm.reset();
    m_printForm.reset();
    m_preview.reset();
    if (m_main) m_main->setPalette(nullptr);
    m_palette.reset();
    m_main.reset();
}

}  // namespace tv
