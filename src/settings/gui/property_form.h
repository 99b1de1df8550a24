// The settings dialog TPropertyForm: edits the 84 style settings and resets the main window's size and place.
#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tv {

class TIni_Main;
class ColorSwatch;
class EventsPage;
class FontHolder;
class SpinEdit;

// The controls are the working copy of the settings while the dialog is open: LoadFromSettings
// fills them, OK stores every one of them and writes the settings file, Cancel stores nothing.
// Every control that edits a setting carries its object name from the form's design and the
// dynamic property "settingKeys" (a QStringList of the "Style" keys it edits).
class TPropertyForm : public QDialog {
    Q_OBJECT
public:
    explicit TPropertyForm(TIni_Main& settings, QWidget* parent = nullptr);
    ~TPropertyForm() override;

    // The date data editor that btnHoliEditClick opens (not owned; none by default).
    void setDateEditor(QDialog* editor) { m_dateEditor = editor; }

    void LoadFromSettings();

    // The main window's export of its typed texts as events, offered on the page 予定.
    void setTextsExport(std::function<void(QWidget* parent, QDate from, QDate to)> exportTexts, QDate shown);

    // Every opening starts centred on the screen.
    void setVisible(bool visible) override;

    // Event handlers; each takes the control that raised the event.
    void btnOKClick(QObject* sender);
    void btnCancelClick(QObject* sender);
    void btnDefaultClick(QObject* sender);
    void btnNFontCol1Click(QObject* sender);
    void btnCalFontClick(QObject* sender);
    void btnYobiFontClick(QObject* sender);
    void btnHoliFontClick(QObject* sender);
    void btnSaveFolderClick(QObject* sender);
    void btnBmpFolderClick(QObject* sender);
    void edYmSizeChange(QObject* sender);
    void ckHolydayClick(QObject* sender);
    void btnOrgSizeClick(QObject* sender);
    void btnOrgPosClick(QObject* sender);
    void btnHoliEditClick(QObject* sender);

private:
    // A control bound to the settings field(s) it edits; the kind follows from the control's class.
    struct Binding {
        QObject* control;
        int key;
        int sizeKey = -1;  // font dialogs only: the point size beside the face name
    };
    // Where the values put into the controls come from: the settings or the default style.
    struct ValueSource {
        std::function<int(int key)> number;
        std::function<QString(int key)> text;
    };

    // Layout of the pages (property_form_pages.cpp).
    void buildPages();
    QWidget* buildGeneralPage();
    QWidget* buildDayCellPage();
    QWidget* buildWeekdayPage();
    QWidget* buildHolidayPage();
    QWidget* buildOtherPage();
    void buildPrintSettings();
    QGroupBox* buildColourGroup(const QString& name, const QString& title, const QString& prefix,
                                const QString& fieldPrefix, bool hideOutlineRow);

    // Control factories that also bind the control to its key.
    QCheckBox* check(const QString& name, const QString& caption, const char* key);
    QComboBox* list(const QString& name, const QStringList& items, const char* key);
    SpinEdit* spin(const QString& name, int minimum, int maximum, int maxChars, const char* key);
    QLineEdit* textBox(const QString& name, const char* key);
    ColorSwatch* swatch(const QString& name, const char* key);
    QPushButton* colourButton(const QString& name, const QString& caption, ColorSwatch* target);
    FontHolder* fontDialog(const QString& name, const char* nameKey, const char* sizeKey);
    QPushButton* button(const QString& name, const QString& caption, void (TPropertyForm::*handler)(QObject*));
    void bind(QObject* control, int key, int sizeKey = -1);

    // Load and store (property_form_values.cpp).
    void putValues(const ValueSource& source);
    void storeValues();

    TIni_Main& m_settings;
    QDialog* m_dateEditor = nullptr;
    // ウィンドウサイズを標準に戻す and its companion for the place, pressed: stored by OK only.
    bool m_standardSize = false;
    bool m_standardPlace = false;
    void storeStandardPlace();
    std::vector<Binding> m_bindings;
    // The fixed pairs of colour buttons and the swatches they edit.
    std::vector<std::pair<QObject*, ColorSwatch*>> m_colourPairs;

    QTabWidget* m_pages = nullptr;
    EventsPage* m_eventsPage = nullptr;  // 予定: the calendar files, kept apart from the style keys
    SpinEdit* m_edYmSize = nullptr;
    QWidget* m_spMain = nullptr;
    QWidget* m_spYm = nullptr;
    QCheckBox* m_ckHolyday = nullptr;
    QLineEdit* m_edSaveFolder = nullptr;
    QLineEdit* m_edBmpFolder = nullptr;
    FontHolder* m_calFont = nullptr;
    FontHolder* m_yobiFont = nullptr;
    FontHolder* m_holidayFont = nullptr;
    // The controls whose enabled state follows ckHolyday.
    std::vector<QWidget*> m_holidayControls;
};

}  // namespace tv
