// TCalForm: the main window. It builds the shared objects at start, shows one month page with its
// scribbles, moves between months, turns mouse drags into scribbles and saves everything at close.
#pragma once

#include "dialogs/dialogs.h"
#include "palette/palette_host.h"
#include "render/month_page.h"
#include "scribble/gml.h"

#include <QDate>
#include <QWidget>
#include <memory>
#include <optional>

class QComboBox;
class QDateTime;
class QLocale;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTimer;
class QToolButton;
class QPushButton;

namespace tv {

class PageView;
class Session;
class TIni_Main;
class TWriteForm;
class TPropertyForm;
class TPrtsetForm;
class DataFolderLock;

// Where the program lives; tests point it at a temporary folder and fix today's date.
struct StartOptions {
    QString programFile;         // beside it: the settings file (this path with ".ini") and "calendar"
    std::optional<QDate> today;  // unset: the system date
};

class TCalForm : public QWidget, public PaletteHost {
    Q_OBJECT
public:
    explicit TCalForm(const StartOptions& options, QWidget* parent = nullptr);
    ~TCalForm() override;

    // The other windows, created after the main window (they need IniMain).
    void setPalette(TWriteForm* palette) { m_palette = palette; }
    void setPropertyForm(TPropertyForm* form) { m_propertyForm = form; }
    void setPrintForm(TPrtsetForm* form) { m_printForm = form; }

    TIni_Main* iniMain() const { return IniMain; }
    const QString& dataFolder() const { return DataFolder; }
    const QString& currentDataFile() const { return CurrentDataFile; }
    PageView* mainImg() const { return MainImg; }
    // The page as the last first pass left it, before any scribble; the eraser copies from it.
    const CleanPage& cleanPage() const { return PageBitmap; }
    QDate currentDate() const { return CurrentDate; }
    // The scribbles of the month shown, for printing.
    PageScribbles scribbles() const;
    bool startedCleanly() const { return m_startedCleanly; }
    // True when another copy of the program holds the data folder, or no place can be written; this
    // window then does nothing.
    bool refused() const { return m_refused; }

    // PaletteHost.
    void drawMonthPage(unsigned parts) override;
    void pageChanged() override;
    void hideTextBox() override;
    void setTextFont(const QFont& font) override;
    void setTextColor(const QColor& color) override;
    void NClearClick() override;
    void scribbleModeEnded() override;

    // Handlers.
    void btnSelYMClick();
    void btnPrevClick(QObject* sender);
    void btnCalChgClick();
    void btnNowClick();
    void btnPropertyClick();
    void btnPrintClick();
    void btnSettingClick();
    void Timer1Timer();
    // The clock's text: the date in the locale's short format and the time in its long format,
    // without a time zone.
    static QString clockText(const QLocale& locale, const QDateTime& when);
    static QString withoutTimeZone(const QString& timeFormat);
    void MainImgMouseDown(Qt::MouseButton button, int x, int y);
    void MainImgMouseMove(int x, int y);
    void MainImgMouseUp(Qt::MouseButton button, int x, int y);
    void RecordPoint(int x, int y);
    void InputMemoExit();
    void bvlPosMouseDown(QWidget* handle, int x, int y);
    void bvlPosMouseMove(QWidget* handle, int x, int y);
    void bvlPosMouseUp(QWidget* handle, int x, int y);

    // Controls (named as the window names them).
    QWidget* TopPanel = nullptr;
    QWidget* TopRPanel = nullptr;
    QWidget* TopLPanel = nullptr;
    QToolButton* btnClose = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnPrev = nullptr;
    QToolButton* btnNext = nullptr;
    QToolButton* btnCalChg = nullptr;
    QFrame* pnlPickYM = nullptr;
    QSpinBox* sedYY = nullptr;
    QComboBox* cmbMM = nullptr;
    QPushButton* btnSelYM = nullptr;
    QPushButton* btnNow = nullptr;
    QToolButton* btnProperty = nullptr;
    QToolButton* btnSetting = nullptr;
    PageView* MainImg = nullptr;
    QPlainTextEdit* InputMemo = nullptr;
    QWidget* bvlPos = nullptr;
    QWidget* bvlWidth = nullptr;
    QWidget* bvlHeight = nullptr;
    QWidget* bvlSize = nullptr;
    QWidget* CalPanel = nullptr;
    QLabel* CalPanelClock = nullptr;
    QLabel* CalPanelMiddle = nullptr;
    QLabel* CalPanelVersion = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void FormCreate();
    void FormClose();
    enum class ResizeRedraw { WhenSizeChanged, Always };
    void FormResize(ResizeRedraw when = ResizeRedraw::WhenSizeChanged);
    void layoutControls();
    void loadStamps();
    // The month shown, drawn afresh: first pass, the month's file loaded and replayed, second pass.
    void composeMonth();
    // The month shown drawn again from the log in memory (nothing saved or loaded).
    void redrawFromLog();
    // The chosen parts of the month shown onto the whole page picture; with the scribbles the log's
    // count is taken from the replay, also when it throws.
    void composeParts(unsigned parts);
    // Loads CurrentDataFile when it exists; a refused or unreadable file is kept aside under another name.
    void loadMonthFile();
    static QString refusedFileName(const QString& dataFile);
    enum class StoreWhen { AnyState, NormalOnly };
    // The window's state, and its place and size, into the settings.
    void storePlace(StoreWhen when);
    // The window's place, size and state from the settings.
    void applyPlace();
    // Shows the part of the picture that drawing changed again (nothing for an empty part).
    void showChangedPart(const QRect& part);
    void placeHandles();
    // The text box loses the focus (its text is committed), whether or not this window is active.
    void leaveTextBox();
    // Input per tool group. Press, move (with the button held) and release each draw and record as
    // the tool does and return the part of the picture they changed.
    QRect strokePress(int x, int y);  // pen and eraser
    QRect strokeMove(int x, int y);
    QRect strokeRelease(int x, int y);
    QRect shapePress(int x, int y);   // line, box, filled box, circle, filled circle
    QRect shapeMove(int x, int y);
    QRect shapeRelease(int x, int y);
    QRect stampPress(int x, int y);
    QRect stampMove(int x, int y);
    QRect stampRelease(int x, int y);
    QRect textPress(int x, int y);    // the text box; the text itself is drawn when it is committed
    QRect textMove(int x, int y);
    QRect textRelease(int x, int y);
    size_t stampSlot() const;         // the chosen stamp's slot, within the six
    // A handle being dragged keeps the mouse, so it is made invisible rather than hidden.
    void setHandleLook(QWidget* handle, bool visible);
    void setPenForTool();
    void showPaletteGauge();
    int topPanelHeight() const;
    QDate today() const;
    // Runs a handler body; an error ends it and reaches the user through the general error report.
    template <typename F>
    void guarded(F&& body) {
        try {
            body();
        } catch (const std::exception& e) {
            reportError(e);
        }
    }

    // Shared objects built at start: the session holds the settings, the holidays and the stamps.
    std::unique_ptr<Session> m_session;
    TIni_Main* IniMain = nullptr;
    std::unique_ptr<DataFolderLock> m_lock;
    ScribbleLines SaveString;
    CleanPage PageBitmap;
    QString DataFolder;
    QString CurrentDataFile;
    QDate CurrentDate;
    std::optional<QDate> m_today;

    // Mouse input.
    bool MouseHeld = false;
    bool PreviewShown = false;
    bool SkipResize = true;
    int DownX = 0, DownY = 0, PrevX = 0, PrevY = 0, LastX = 0, LastY = 0;
    int HandleMode = -1, HandleOffsetX = 0, HandleOffsetY = 0;
    bool m_logBound = false;
    bool m_startedCleanly = false;
    bool m_closed = false;
    bool m_refused = false;

    TWriteForm* m_palette = nullptr;
    TPropertyForm* m_propertyForm = nullptr;
    TPrtsetForm* m_printForm = nullptr;
};

}  // namespace tv
