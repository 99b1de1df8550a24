#include "settings/gui/property_form.h"

#include "dialogs/dialogs.h"
#include "dialogs/window_place.h"
#include "settings/gui/events_page.h"
#include "settings/gui/color_swatch.h"
#include "settings/gui/font_holder.h"
#include "settings/gui/spin_edit.h"
#include "settings/ini_main.h"
#include "surface/colorref.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tv {

TPropertyForm::TPropertyForm(TIni_Main& settings, QWidget* parent) : QDialog(parent), m_settings(settings) {
    setObjectName(QStringLiteral("PropertyForm"));
    setWindowTitle(QStringLiteral("スタイルプロパティ"));
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    buildPages();
}

TPropertyForm::~TPropertyForm() = default;

void TPropertyForm::setVisible(bool visible) {
    if (visible && !isVisible()) centreOnScreen(this);
    QDialog::setVisible(visible);
}

void TPropertyForm::btnOKClick(QObject*) {
    // Every spin box holds a whole number in its range when the dialog is confirmed: the one being
    // typed in has not lost the focus when OK comes from the Enter key, and a text loaded from the
    // file may hold no number the page can draw.
    for (SpinEdit* box : findChildren<SpinEdit*>()) box->clampToRange();
    storeValues();
    m_settings.Events = m_eventsPage->values();
    storeStandardPlace();
    m_settings.SaveSettings();  // a failed write has been reported to the user; the dialog still closes with OK
    accept();
}

void TPropertyForm::btnCancelClick(QObject*) { reject(); }

void TPropertyForm::btnNFontCol1Click(QObject* sender) {
    ColorSwatch* target = nullptr;
    for (const auto& [button, swatch] : m_colourPairs) {
        if (button == sender) target = swatch;
    }
    if (!target) return;
    const std::optional<QColor> chosen = dialogs().chooseColor(this, colorFromRef(target->colorRef()));
    if (chosen) target->setColorRef(refFromColor(*chosen));
}

static void chooseFontFor(QWidget* parent, FontHolder* holder) {
    if (const std::optional<QFont> chosen = dialogs().chooseFont(parent, holder->font())) holder->takeFrom(*chosen);
}

void TPropertyForm::btnCalFontClick(QObject*) { chooseFontFor(this, m_calFont); }
void TPropertyForm::btnYobiFontClick(QObject*) { chooseFontFor(this, m_yobiFont); }
void TPropertyForm::btnHoliFontClick(QObject*) { chooseFontFor(this, m_holidayFont); }

static void chooseFolderFor(QWidget* parent, QLineEdit* box) {
    if (const std::optional<QString> chosen = dialogs().chooseFolder(parent, box->text())) box->setText(*chosen);
}

void TPropertyForm::btnSaveFolderClick(QObject*) { chooseFolderFor(this, m_edSaveFolder); }
void TPropertyForm::btnBmpFolderClick(QObject*) { chooseFolderFor(this, m_edBmpFolder); }

void TPropertyForm::edYmSizeChange(QObject*) {
    // The blue band is the title band's share of the white page: half the percentage, in pixels.
    const int remembered = m_spYm->height();
    const std::optional<int> percent = m_edYmSize->value();
    if (!percent) {
        m_spYm->resize(m_spYm->width(), remembered);
        return;
    }
    if (*percent >= 0 && *percent <= 100) m_spYm->resize(m_spYm->width(), *percent / 2);
}

void TPropertyForm::ckHolydayClick(QObject*) {
    const bool on = m_ckHolyday->isChecked();
    for (QWidget* w : m_holidayControls) w->setEnabled(on);
}

// The window's standard size and place take effect with OK only, as every other change here.
void TPropertyForm::btnOrgSizeClick(QObject*) { m_standardSize = true; }

void TPropertyForm::btnOrgPosClick(QObject*) { m_standardPlace = true; }

void TPropertyForm::storeStandardPlace() {
    if (m_standardSize) {
        m_settings.SetFormWidth(841);
        m_settings.SetFormHeight(594);
        m_settings.SetFormState(0);
    }
    if (m_standardPlace) {
        m_settings.SetFormTop(64);
        m_settings.SetFormLeft(0);
        m_settings.SetFormState(0);
    }
    m_standardSize = m_standardPlace = false;
}

void TPropertyForm::btnHoliEditClick(QObject*) {
    if (m_dateEditor) m_dateEditor->exec();
}

void TPropertyForm::setTextsExport(std::function<void(QWidget*, QDate, QDate)> exportTexts, QDate shown) {
    m_eventsPage->setTextsExport(std::move(exportTexts), shown);
}

}  // namespace tv
