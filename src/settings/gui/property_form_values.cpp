// Moving values between the settings and the dialog's controls: loading, storing on OK, and the default style.
#include "settings/gui/property_form.h"

#include "common/cp932.h"
#include "settings/gui/events_page.h"
#include "settings/gui/color_swatch.h"
#include "settings/default_style.h"
#include "settings/gui/font_holder.h"
#include "settings/gui/spin_edit.h"
#include "settings/gui/style_field.h"
#include "settings/ini_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <map>

namespace tv {

// Each kind of control converts in its own way:
//   check box   checked exactly when the switch is 1; stores 1 or 0
//   list        selects the item at the field's index, none when out of range; stores the index,
//               or keeps the field when no item is selected
//   spin box    the text as it is; stores it as a whole number within the box's range
//   text box    the text as it is
//   swatch      the COLORREF as it is
//   font dialog face name (an empty one keeps the previous face) and point size
void TPropertyForm::putValues(const ValueSource& source) {
    for (const Binding& b : m_bindings) {
        if (auto* ck = qobject_cast<QCheckBox*>(b.control)) {
            ck->setChecked(source.number(b.key) == 1);
        } else if (auto* cmb = qobject_cast<QComboBox*>(b.control)) {
            const int index = source.number(b.key);
            cmb->setCurrentIndex(index >= 0 && index < cmb->count() ? index : -1);
        } else if (auto* sw = qobject_cast<ColorSwatch*>(b.control)) {
            sw->setColorRef(source.number(b.key));
        } else if (auto* font = qobject_cast<FontHolder*>(b.control)) {
            font->setFaceName(source.text(b.key));
            font->setPointSize(source.number(b.sizeKey));
        } else if (auto* edit = qobject_cast<QLineEdit*>(b.control)) {  // spin boxes and text boxes
            edit->setText(source.text(b.key));
        }
    }
    edYmSizeChange(m_edYmSize);
    ckHolydayClick(m_ckHolyday);
}

void TPropertyForm::storeValues() {
    for (const Binding& b : m_bindings) {
        const StyleField& field = styleField(b.key);
        if (auto* ck = qobject_cast<QCheckBox*>(b.control)) {
            field.setInt(m_settings, ck->isChecked() ? 1 : 0);
        } else if (auto* cmb = qobject_cast<QComboBox*>(b.control)) {
            // A stored value outside the list shows no selection; it is kept, not replaced by -1
            // (a weekday 9 or the title style 5 that only the file can hold survive an OK).
            if (cmb->currentIndex() >= 0) field.setInt(m_settings, cmb->currentIndex());
        } else if (auto* sw = qobject_cast<ColorSwatch*>(b.control)) {
            field.setInt(m_settings, sw->colorRef());
        } else if (auto* font = qobject_cast<FontHolder*>(b.control)) {
            field.setText(m_settings, toCp932(font->faceName()));
            styleField(b.sizeKey).setInt(m_settings, font->pointSize());
        } else if (auto* edit = qobject_cast<QLineEdit*>(b.control)) {
            field.setText(m_settings, toCp932(edit->text()));
        }
    }
}

void TPropertyForm::LoadFromSettings() {
    m_standardSize = m_standardPlace = false;  // a cancelled opening's buttons are forgotten
    putValues({
        [this](int key) { return styleField(key).getInt(m_settings); },
        [this](int key) { return fromCp932(styleField(key).getText(m_settings)); },
    });
    m_eventsPage->load(m_settings.Events);
}

void TPropertyForm::btnDefaultClick(QObject*) {
    std::map<int, const DefaultStyleValue*> byKey;
    for (const DefaultStyleValue& v : defaultStyle()) byKey[styleKeyIndex(v.key)] = &v;
    // The folders are where the user's files are, not part of the style: an empty data folder would
    // make the next start fall back to "calendar" beside the program, away from the user's months.
    const QString dataFolder = m_edSaveFolder->text();
    const QString pictureFolder = m_edBmpFolder->text();
    putValues({
        [&byKey](int key) { return byKey.at(key)->number; },
        [&byKey](int key) { return byKey.at(key)->text; },
    });
    m_edSaveFolder->setText(dataFolder);
    m_edBmpFolder->setText(pictureFolder);
}

}  // namespace tv
