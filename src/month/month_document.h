// MonthDocument: the month shown and everything about it, in one owner. The window holds one and
// changes the month only through its operations (show a month, save, follow the disk, restore a
// version, commit a text, undo, redo, clear, the idle tick); each says what changed, and the window
// draws and says that. No widgets: tests drive it as the window does.
#pragma once

#include "scribble/gml.h"
#include "scribble/read_ahead.h"
#include "sync/month_sync.h"

#include <QDate>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tv {

// What an operation changed, for the window to draw and to say.
struct MonthChange {
    bool ok = true;            // false: a save failed (its messages were shown); the month stays as it was
    bool monthLoaded = false;  // the log now holds the month loaded from its file (another month or the same anew)
    bool logReplaced = false;  // the log changed other than by drawing on the page: the page is drawn anew
    bool merged = false;       // another copy's objects were taken in
    bool saved = false;        // the month file was written
    QString keptAside;         // another copy's version kept beside the month file (no merge kept both)
    QStringList conflictCopies;  // sync engines' conflict copies taken in and moved among the versions
};

// A text committed from the text box: its lines as the record holds them.
struct TextObject {
    QString typed;                       // the box's text, to tell a commit of the same text again
    std::vector<std::string> lines;      // the whole object, without its closing "!!"
};

class MonthDocument {
public:
    // The document of the months in `dataFolder` (ending in "/"). Binds its log as the program's
    // scribble log for as long as it lives; the log starts empty, showing no month.
    explicit MonthDocument(QString dataFolder);
    ~MonthDocument();
    MonthDocument(const MonthDocument&) = delete;
    MonthDocument& operator=(const MonthDocument&) = delete;

    const QString& dataFolder() const { return m_dataFolder; }
    // The date the month shown was shown for (today's date at the start, the first of the month
    // after a change; invalid before the first show).
    QDate month() const { return m_month; }
    bool isShown(QDate month) const;
    const QString& dataFile() const { return m_dataFile; }
    const ScribbleLines& lines() const { return m_lines; }
    int objectCount() const;
    bool logFull() const;
    bool canRedo() const;
    // Moves on with every change of the log.
    quint64 revision() const;
    // The log holds something the month file does not (as last loaded or saved here).
    bool unsaved() const;
    // The log as the month file held it when this copy last loaded or saved it (where another copy's
    // change, or a rescue file, is merged from).
    const ScribbleLines& knownLines() const { return m_known.lines; }

    // Shows `month`: the month shown is saved first (when that fails, nothing changes and ok is
    // false). Showing the month shown again loads it anew from its file and keeps what can be redone.
    MonthChange show(QDate month);
    // Starts reading the file of `month` on another thread, while the month shown is saved and the
    // page under the scribbles drawn (only when it is large enough to be worth a thread).
    void readAhead(QDate month, const QRect& page);
    // The month read ahead when its lines are the ones now in the log (its replay plan serves the
    // page's drawing), or null; dropReadAhead ends it once the page is drawn.
    MonthReadAhead* readAheadOfLog() const;
    void dropReadAhead() { m_readAhead.reset(); }
    // Saves the month when its content would change; another copy's change to the file is merged
    // in first. `quiet`: the messages of a failure are not shown (a retry after one was said).
    MonthChange save(bool quiet = false);
    // The month shown loaded anew from its file, which something else (a rescue taken back) wrote;
    // what could be undone belonged to the content replaced. Nothing is saved first.
    MonthChange reload();
    // Another copy may have changed the month file: its objects are taken into the log.
    MonthChange followDisk();
    // Takes in the sync engines' conflict copies of every month but the one shown (which show,
    // save and followDisk take in): their names.
    QStringList takeInOtherConflictCopies() const;
    // The file watch said the month file may have changed: looked at by the next idle tick.
    void markDiskChanged() { m_diskChanged = true; }
    // Makes a version the month's content: the month is saved first, the version written through
    // the month file's save (so what it replaces becomes a version), and the month loaded anew.
    // `error` receives why the version could not be written.
    MonthChange restore(const QString& version, QString* error = nullptr);
    // The rest between changes: with `busy` (a drag or typing) nothing is written and the rest
    // starts again; once the log rested `delayMs` after its last change it is saved; a change
    // on disk is followed first. A failed save is said once, and tried again quietly.
    MonthChange idleTick(qint64 nowMs, bool busy, int delayMs);

    // Records a text typed into the text box as an object of the month shown. False when nothing
    // was recorded: the same text was committed already and still stands in this month, or the log
    // is full (`full` then says so).
    bool commitText(const TextObject& text, bool* full = nullptr);
    // True when `typed` is the text committed last and its object still stands in the log.
    bool committedTextStands(const QString& typed) const;
    // A new text box: the text committed last is forgotten.
    void forgetCommittedText() { m_committedText.reset(); }

    void undo();
    void redo();
    // Empties the month as one step that can be undone.
    void clear();

private:
    MonthChange load(bool keepRedo);
    void rememberLoaded(const std::optional<FileContents>& loaded);
    void rememberSaved();
    MonthChange sync(SyncStep step);

    QString m_dataFolder;
    QDate m_month;
    QString m_dataFile;
    ScribbleLines m_lines;
    // The month's file as this copy last loaded or saved it, with the log then.
    KnownMonthFile m_known;
    FileContents m_savedLog;          // what the log held when it was loaded or saved, as a save writes it
    quint64 m_savedRevision = 0;
    quint64 m_lastSeenRevision = 0;   // the log's revision at the last idle tick
    qint64 m_lastChangeMs = 0;        // when the idle tick saw the log change last
    bool m_diskChanged = false;
    bool m_saveFailed = false;        // the last save failed and said so; quiet until one succeeds
    // A restore or a taken-back rescue replaces the content by the user's choice: what it adds and
    // drops is recorded as this machine's doing, from the objects recorded before it.
    std::optional<std::set<std::string>> m_recordedAcrossLoad;
    MonthChange loadByChoice();
    std::unique_ptr<MonthReadAhead> m_readAhead;
    quint64 m_readAheadRevision = 0;  // the log's revision once the lines read ahead were bound
    bool m_inOperation = false;       // an operation is in progress (one may show a message)
    struct CommittedText {
        QString typed;
        size_t at = 0;                    // the object's first line in the log
        std::vector<std::string> lines;   // the object's lines, with its closing "!!"
    };
    std::optional<CommittedText> m_committedText;
};

}  // namespace tv
