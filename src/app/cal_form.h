// TCalForm: the main window. It builds the shared objects at start, shows one month page with its
// scribbles, moves between months, turns mouse drags into scribbles and saves everything at close.
#pragma once

#include "dialogs/dialogs.h"
#include "dialogs/handler_scope.h"
#include "palette/drawing_state.h"
#include "palette/palette_host.h"
#include "palette/tool.h"
#include "render/month_page.h"
#include "app/gestures.h"
#include "month/month_document.h"
#include "scribble/gml.h"

#include <QDate>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QDateTime;
class QLocale;
class QFrame;
class QKeyEvent;
class QWheelEvent;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTimer;
class QToolButton;
class QPushButton;

namespace tv {
class EventCalendars;

class PageView;
class Session;
class TIni_Main;
class TWriteForm;
class TPropertyForm;
class TPrtsetForm;
class DataFolderLock;
class SearchPanel;
struct SearchHit;
struct SearchSources;
struct DateQuery;
class InstanceChannel;
class YearView;
class TextBox;
class MonthPicker;
class StatusBar;
class WindowPlaces;
class MonthFileWatch;

// Where the program lives; tests point it at a temporary folder and fix today's date.
struct StartOptions {
    QString programFile;         // beside it: the settings file (this path with ".ini") and "calendar"
    std::optional<QDate> today;  // unset: the system date
    // How long the log must rest after its last change before it is saved in the background.
    int backgroundSaveDelayMs = 3000;
    // Called once before the window first asks for a font (the program waits there for the font
    // configuration it loads on a second thread); the start's steps that need no font come first.
    std::function<void()> beforeFonts = {};
};

class TCalForm : public QWidget, public PaletteHost {
    Q_OBJECT
public:
    explicit TCalForm(const StartOptions& options, QWidget* parent = nullptr);
    ~TCalForm() override;

    // The other windows, created after the main window (they need IniMain). The palette, the
    // settings dialog and the print dialog are made when they are first needed: each function gives
    // the one window. setPalette tells the main window the palette that has been made.
    void setPalette(TWriteForm* palette) { m_palette = palette; }
    void setPaletteMaker(std::function<TWriteForm*()> make) { m_makePalette = std::move(make); }
    void setPropertyForm(std::function<TPropertyForm*()> form) { m_propertyForm = std::move(form); }
    void setPrintForm(std::function<TPrtsetForm*()> form) { m_printForm = std::move(form); }

    TIni_Main* iniMain() const { return IniMain; }
    const QString& dataFolder() const { return DataFolder; }
    const QString& currentDataFile() const;
    // The month shown and everything about it; null before the start has bound it and after the close.
    MonthDocument* document() const { return m_doc.get(); }
    PageView* mainImg() const { return MainImg; }
    // The page as the last first pass left it, before any scribble; the eraser copies from it.
    const CleanPage& cleanPage() const { return PageBitmap; }
    QDate currentDate() const { return m_doc ? m_doc->month() : QDate(); }
    // The scribbles of the month shown, for printing.
    PageScribbles scribbles() const;
    bool startedCleanly() const { return m_startedCleanly; }
    // True when another copy of the program holds the data folder, or no place can be written; this
    // window then does nothing.
    bool refused() const { return m_refused; }
    // True when this start found the program already running on the folder on this machine and
    // brought that window forward instead (it ends without a message).
    bool handedOver() const { return m_handedOver; }

    // PaletteHost.
    void drawMonthPage(unsigned parts) override;
    void pageChanged() override;
    void hideTextBox() override;
    void setTextFont(const QFont& font) override;
    void setTextColor(const QColor& color) override;
    void NClearClick() override;
    void scribbleModeEnded() override;
    // Ends a drag on the page, or a drag of a text box handle, that is still in progress, before
    // anything else touches the log or the page: a pen or eraser stroke ends where it is, as a release
    // at its last point would; a shape or stamp being placed is cancelled, its preview removed and
    // nothing recorded. Does nothing when no drag is in progress.
    void endGesture() override;
    bool gestureInProgress() const;
    // Closes as the user's closing does, but asks nothing: a signal asked the program to end and
    // nobody may be there to answer.
    void closeUnattended();
    // The desktop session ends: the drag in progress ends, the text being typed is committed, the
    // month and the settings are saved. False when the month could not be saved and the user, asked
    // because `mayAsk`, chose to stay.
    bool commitSession(bool mayAsk);
    // The program ended without the month saved (it went to a rescue file, or was lost): the exit
    // status says so.
    bool endedUnsaved() const { return m_endedUnsaved; }
    // Offers to take back, into their months, the rescue files an earlier run left for this data
    // folder (asked once for each; run after the start, and by tests).
    void offerRescues();
private:
    bool commitSessionNow(bool mayAsk);  // the same, inside a handler of its own
public:
    void redoLastObject() override;
    void undoLastObject() override;
    LogGauge logGauge() const override;
    bool paletteKey(QKeyEvent* event) override;
    void toolChosen() override { updatePageCursor(); }
    // The page's pointer: the arrow without scribble mode, the eraser's square (its size on the page)
    // with the eraser, a cross with every other tool.
    void updatePageCursor();

    // Handlers.
    void btnSelYMClick();
    void btnPrevClick(QObject* sender);
    void btnCalChgClick();
    // Opens the search window (Ctrl+F).
    void btnFindClick();
    void btnNowClick();
    void btnPropertyClick();
    void btnPrintClick();
    void btnSettingClick();
    // The 履歴 window of the month shown; a version chosen there becomes the month's content.
    void btnHistoryClick();
    // The year view of the year shown, over the window (Ctrl+Shift+Y); see cal_form_year.cpp.
    void btnYearClick();
    YearView* yearView() const { return m_yearView; }
    // The year on paper, from the year view and the print dialog: the year sheet printed (the
    // printer asked for first), the planner PDF written (its file asked for first).
    void printYearSheet(int year);
    void writePlanner(int year);
    // Undo of the last object, as the palette's Undo does it.
    void undoClick();

    // The command keys of the main window.
    enum class KeyCommand { None, Undo, Redo, Print, Close, Today, Find, History, Year };
    static KeyCommand keyCommand(const QKeyEvent& event);
    void MainImgMouseDown(Qt::MouseButton button, int x, int y);
    void MainImgMouseMove(int x, int y);
    void MainImgMouseUp(Qt::MouseButton button, int x, int y);

    // Controls (named as the window names them).
    QWidget* TopPanel = nullptr;
    QWidget* TopRPanel = nullptr;
    QWidget* TopLPanel = nullptr;
    QToolButton* btnClose = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnPrev = nullptr;
    QToolButton* btnNext = nullptr;
    QToolButton* btnCalChg = nullptr;
    QToolButton* btnFind = nullptr;
    SearchPanel* searchPanel() const { return m_searchPanel; }
    QToolButton* btnHistory = nullptr;
    QToolButton* btnYear = nullptr;
    // The month picker: pnlPickYM with sedYY, cmbMM, btnSelYM and btnNow, hidden until btnCalChg
    // shows it; made when first asked for (see MonthPicker).
    QFrame* pnlPickYM();
    QSpinBox* sedYY();
    QComboBox* cmbMM();
    QPushButton* btnSelYM();
    QPushButton* btnNow();
    QToolButton* btnProperty = nullptr;
    QToolButton* btnSetting = nullptr;
    PageView* MainImg = nullptr;
    // The text box, hidden until the text tool opens it; made when first asked for (the palette's
    // start sets its font right after the first frame), so the start does not build it. Its
    // handles: bvlPos moves it, bvlWidth, bvlHeight and bvlSize size it.
    QPlainTextEdit* InputMemo();
    TextBox* textBox() const { return m_textBox; }
    QWidget* bvlPos = nullptr;
    QWidget* bvlWidth = nullptr;
    QWidget* bvlHeight = nullptr;
    QWidget* bvlSize = nullptr;
    // The status bar (see StatusBar) and its panels.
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
    // Acts on a command key unless a control is being typed in; true when the key was taken.
    bool commandKey(QKeyEvent* event);
    // PageUp and PageDown: the month before or after, started in turn; true for those keys.
    bool monthKey(const QKeyEvent& event);
    // Enter and Escape in the month picker (決定, and closing it), Escape in the text box (leaving
    // it as a click elsewhere does); true when the key was taken.
    bool pickerOrTextKey(QObject* watched, const QKeyEvent& event);
    // The wheel over the page: one notch, one month (up the month before); a smooth-scrolling pad
    // changes the month once its small steps add up to a notch.
    void MainImgWheel(const QWheelEvent& event);
    int m_wheelSum = 0;

private:
    void buildControls();
    void FormCreate(const std::function<void()>& beforeFonts);
    void buildWindow(const std::function<void()>& beforeFonts);
    // False when the user chose to stay after the month could not be saved.
    bool FormClose();
    // Asked after a failed save at close: true when the user quits all the same (never asked when
    // the program ends without anyone to answer).
    bool confirmQuitUnsaved();
    // A close that goes ahead without the month saved: the month is written to a rescue file first
    // (standard error says where) and the user, when there, is asked with its name. False when the
    // user stays (the rescue file goes again: the month is still here).
    bool closeWithoutSave();
    // Writes the month shown as a rescue file; its path, or empty when it could not be written.
    QString rescueUnsavedMonth();
    bool m_endedUnsaved = false;
    enum class ResizeRedraw { WhenSizeChanged, Always };
    void FormResize(ResizeRedraw when = ResizeRedraw::WhenSizeChanged);
    // A resize, a restore from the task bar or a display-scale change: the page drawn at its new
    // size now, or once the handler in progress has ended (once for all that came meanwhile).
    void requestResize(ResizeRedraw when);
    ResizeRedraw m_resizeWaitingFor = ResizeRedraw::WhenSizeChanged;
    void layoutControls();
    // The one redraw: the whole page drawn again from the log: the page, the scribbles, and the
    // layers that lie over the scribbles as pageParts says. Every path that redraws the page whole
    // comes here, so they all show the same page for the same log. False when drawing stopped at an
    // error (reported; what was drawn stays).
    bool redrawPage();
    // The parts of a whole page: the layers set to lie over the scribbles are drawn over them while
    // the palette is closed; while it is open the user draws on the scribbles as they are.
    unsigned pageParts() const;
    // The appointments of the calendar files (cal_form_events.cpp): made at start, given the
    // settings' files again after the settings dialog, and the month drawn again when a file was read.
    void startEventCalendars();
    void applyEventSettings();
    void eventsArrived();
    // The typed texts of the months from `from` to `to` (the month shown as the log holds it now)
    // written as events into a file the user names.
    void exportTextsAsIcs(QWidget* parent, QDate from, QDate to);
    EventCalendars* m_events = nullptr;
    // The chosen parts of the month shown onto the whole page picture; with the scribbles the log's
    // count is taken from the replay, also when it throws.
    void composeParts(unsigned parts);
    // Draws and says what an operation of the month document changed.
    void showMonthChange(const MonthChange& change);
    // Saves the month shown (merging another copy's change first). The failure messages are shown by
    // the save itself. Only inside a handler (the one-at-a-time rule).
    bool saveMonth();
    // Makes a version the month's content (see MonthDocument::restore) and shows it.
    void restoreMonthVersion(const QString& version);
    // The month file changed on disk: its new objects are taken in and the page drawn again.
    void followDisk();
    // Before anything leaves or replaces the month shown (another month, a restore, a reload, a
    // resize, the close, a signal, the session's end): the drag in progress ends and the text being
    // typed is committed into the month it was typed on; the text box closes with its handles.
    void settleInput();
    // A second start on this machine asked for this window.
    // Brings the window to the front for a second start; `token` is the activation token the second
    // start was given by the desktop (Wayland), empty when it had none.
    void bringForward(const QByteArray& token = {});
    // The lock's refresh; says once in the status bar when a copy on another machine has the folder open.
    void refreshLock();
    // Says in the status bar that sync engines' conflict copies (their names) were taken in.
    void sayConflictCopiesTaken(const QStringList& names);
    // Saves the month in the background once the log has rested (see StartOptions), and follows
    // the month file when it changed on disk.
    void backgroundSaveTick();
    // Removes the temporary files a save killed half way leaves beside a month file.
    void removeKilledSaveLeftovers();
    // The window's place, size and state from the settings, laid out once for all of it.
    void applyPlace();
    // The window's and the palette's places on the desktop (see WindowPlaces).
    std::unique_ptr<WindowPlaces> m_places;
    StatusBar* m_status = nullptr;
    // Shows the part of the picture that drawing changed again (nothing for an empty part).
    void showChangedPart(const QRect& part);
    void showPaletteGauge();
    int topPanelHeight() const;
    QDate today() const;
    // One handler at a time: runs `work` now when no handler of the program is in progress (none
    // waits in a dialog or message box either), otherwise once the last one has ended. Every event
    // that starts a handler of this window comes in through here.
    template <typename F>
    void oneAtATime(F&& work) {
        HandlerScope::run(this, std::forward<F>(work));
    }
    bool m_resizeWaiting = false;  // a resize came while a handler was in progress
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
    std::unique_ptr<MonthDocument> m_doc;  // the month shown; bound at the start, let go at the close
    CleanPage PageBitmap;
    QString DataFolder;
    MonthPicker* m_picker = nullptr;
    TextBox* m_textBox = nullptr;  // the text box and its handles
    // The window sees every key before the widget and its parts do (controls made after the start too).
    void watchKeysOf(QWidget* widget);
    // The year (brought into 1950..2099 as sedYY does) and month the picker holds.
    void setPickedMonth(int year, int month);
    QDate pickedMonth();
    std::optional<QDate> m_today;

    MonthFileWatch* m_watch = nullptr;
    InstanceChannel* m_channel = nullptr;
    QTimer* m_lockRefresh = nullptr;
    bool m_handedOver = false;       // a copy on this machine already runs on the folder and came forward
    bool m_toldOtherMachine = false;
    int m_backgroundSaveDelayMs = 3000;
    QTimer* m_backgroundSave = nullptr;

    // Mouse input: the drag on the page in progress (null when none).
    std::unique_ptr<Gesture> m_gesture;
    bool SkipResize = true;
    bool m_startedCleanly = false;
    bool m_closed = false;
    bool m_refused = false;
    bool m_unattended = false;  // closing for a signal: nobody may be there to answer a question

    // The search window, made when first opened, and what it shows.
    SearchPanel* m_searchPanel = nullptr;
    SearchSources searchSources();
    // Shows the month (true when it is shown now) and marks a text's place or a day's cell on it.
    bool showMonthOf(int year, int month);
    // The year view and the year on paper (cal_form_year.cpp).
    YearView* m_yearView = nullptr;
    void closeYearView();
    // The year view given what it draws from, opening it or, while it is open, telling it that the
    // month shown or the style changed.
    void giveYearViewSources(bool opening);
    void refreshYearView();
    // The twelve months' logs: the month shown from memory, the others from their files (none where
    // a month has no file or one the window refuses); false after naming a file that cannot be read.
    bool yearLogs(int year, std::array<ScribbleLines, 12>& logs, std::array<const ScribbleLines*, 12>& pointers);
    void showFound(const SearchHit& hit);
    void showDateFound(const DateQuery& date);

    TWriteForm* m_palette = nullptr;  // null until the palette is made
    std::function<TWriteForm*()> m_makePalette;
    std::function<TPropertyForm*()> m_propertyForm;
    std::function<TPrtsetForm*()> m_printForm;
};

}  // namespace tv
