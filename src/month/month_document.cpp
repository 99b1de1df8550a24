#include "month/month_document.h"

#include "common/messages.h"
#include "history/kept_aside.h"
#include "history/versions.h"
#include "sync/conflict_copies.h"
#include "sync/object_record.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <cassert>

namespace tv {
namespace {

// Marks an operation in progress: an operation never starts inside another (one may show a message,
// whose event loop must not let another path change the month half way).
class Operation {
public:
    explicit Operation(bool& flag) : m_flag(flag), m_entered(!flag) {
        assert(!flag && "a month operation started inside another");
        flag = true;
    }
    ~Operation() {
        if (m_entered) m_flag = false;
    }
    bool entered() const { return m_entered; }

private:
    bool& m_flag;
    bool m_entered;
};

// What an operation that could not start gives back: nothing done, nothing saved.
MonthChange busy() {
    MonthChange change;
    change.ok = false;
    return change;
}

}  // namespace

MonthDocument::MonthDocument(QString dataFolder) : m_dataFolder(std::move(dataFolder)) {
    AttachScribbleLog(m_lines);
    ResetScribbleLog();
    // A refused month file is kept under another name before its message, so nothing replaces it.
    gml().KeepRefused = [](const QString& path) { return keepAside(path, KeptAside::Refused); };
}

MonthDocument::~MonthDocument() {
    gml().KeepRefused = nullptr;
    if (gml().store == &m_lines) DetachScribbleLog();
}

bool MonthDocument::isShown(QDate month) const {
    return m_month.isValid() && month.year() == m_month.year() && month.month() == m_month.month();
}

int MonthDocument::objectCount() const { return gml().ObjectCount; }
bool MonthDocument::logFull() const { return gml().LogFull; }
bool MonthDocument::canRedo() const { return CanRedo(); }
quint64 MonthDocument::revision() const { return gml().Revision; }

bool MonthDocument::unsaved() const {
    return gml().Revision != m_savedRevision && ScribbleLogContents() != m_savedLog;
}

MonthChange MonthDocument::show(QDate month) {
    MonthChange change;
    if (m_month.isValid()) {
        change = save();
        if (!change.ok) {
            m_readAhead.reset();
            return change;
        }
    }
    Operation op(m_inOperation);
    if (!op.entered()) return busy();
    const bool same = isShown(month);
    m_month = month;
    m_dataFile = MonthDataFile(m_dataFolder, m_month.year(), m_month.month());
    const MonthChange loaded = load(same);
    change.monthLoaded = loaded.monthLoaded;
    change.logReplaced = true;
    return change;
}

MonthChange MonthDocument::load(bool keepRedo) {
    // A load of the month shown (its page drawn anew) keeps what can be redone; another month ends it.
    std::vector<ScribbleLines> undone;
    std::vector<GmlState::ClearedLog> cleared;
    if (keepRedo) {
        undone = std::move(gml().Undone);
        cleared = std::move(gml().Cleared);
    } else {
        m_committedText.reset();
    }
    ResetScribbleLog();
    // The known file is this month's from here on, before anything (a message) can let other work in.
    m_known = KnownMonthFile{};
    m_diskChanged = false;
    // A file read ahead is taken when it is this one; otherwise, or when the reading failed other
    // than by the file's fault, the file is read now.
    std::optional<MonthFileRead> ahead;
    if (m_readAhead && m_readAhead->path() == m_dataFile) ahead = m_readAhead->takeFile();
    std::optional<FileContents> loaded;
    if (QFileInfo::exists(m_dataFile)) {
        FileContents read;
        const LoadResult result = ahead ? InstallScribbleLog(m_dataFile, std::move(*ahead), &read)
                                        : LoadScribbleLog(m_dataFile, &read);
        // Its plan serves the replay only while the lines it was made from are the ones bound.
        if (ahead && result == LoadResult::Loaded) m_readAheadRevision = gml().Revision;
        else m_readAhead.reset();
        // Otherwise the log holds only its header. A refused file, or one that could not be read, was
        // kept aside under another name before its message said so; a folder in its place stays.
        if (result == LoadResult::Loaded) loaded = read;
    } else {
        m_readAhead.reset();
    }
    if (keepRedo) {
        if (!undone.empty()) gml().Undone = std::move(undone);
        if (!cleared.empty()) gml().Cleared = std::move(cleared);
    }
    rememberLoaded(loaded);
    MonthChange change;
    // A sync engine's conflict copy of this month left beside its file is taken in at once.
    if (!conflictCopiesOf(m_dataFile).isEmpty()) change = sync(SyncStep::FollowDisk);
    change.ok = true;  // the month is shown; what a failed write left unsaved is saved later
    change.monthLoaded = true;
    change.logReplaced = true;
    return change;
}

void MonthDocument::rememberLoaded(const std::optional<FileContents>& loaded) {
    m_known = knownAfterLoad(m_dataFile, loaded);
    if (m_recordedAcrossLoad) m_known.recorded = std::move(m_recordedAcrossLoad);
    m_recordedAcrossLoad.reset();
    m_diskChanged = false;
    // Lines just loaded are taken to be what the file holds (a file without CR LF line ends is not,
    // and is written once more after a change that was undone again).
    m_savedLog = loaded ? *loaded : ScribbleLogContents();
    m_savedRevision = m_lastSeenRevision = gml().Revision;
}

void MonthDocument::rememberSaved() {
    m_savedLog = ScribbleLogContents();
    m_savedRevision = m_lastSeenRevision = gml().Revision;
}

void MonthDocument::readAhead(QDate month, const QRect& page) {
    m_readAhead.reset();
    // A file of a few objects is read in less time than a thread takes to start.
    constexpr qint64 kReadAheadBytes = 32 * 1024;
    if (isShown(month)) return;  // saved first, then loaded again
    const QString path = MonthDataFile(m_dataFolder, month.year(), month.month());
    const QFileInfo file(path);
    if (!file.isFile() || file.size() < kReadAheadBytes) return;
    m_readAhead = MonthReadAhead::start(path, page);
}

MonthReadAhead* MonthDocument::readAheadOfLog() const {
    if (m_readAhead && m_readAheadRevision == gml().Revision && m_readAhead->path() == m_dataFile) return m_readAhead.get();
    return nullptr;
}

MonthChange MonthDocument::sync(SyncStep step) {
    MonthChange change;
    if (!m_month.isValid()) return change;
    const MonthSync sync = syncMonthFile(m_dataFile, m_known, step);
    change.conflictCopies = sync.conflictCopies;
    if (step == SyncStep::FollowDisk && !sync.changedElsewhere && sync.conflictCopies.isEmpty() && !sync.logReplaced)
        return change;
    if (step == SyncStep::Save) m_saveFailed = !sync.ok;
    if (sync.ok) rememberSaved();
    change.ok = sync.ok;
    change.saved = sync.written;
    change.merged = sync.merged;
    change.logReplaced = sync.logReplaced;
    change.keptAside = sync.keptAside;
    if (change.logReplaced) m_committedText.reset();
    return change;
}

QStringList MonthDocument::takeInOtherConflictCopies() const {
    return takeInConflictCopiesOfFolder(m_dataFolder, m_dataFile);
}

MonthChange MonthDocument::save(bool quiet) {
    Operation op(m_inOperation);
    if (!op.entered()) return busy();
    if (!quiet) return sync(SyncStep::Save);
    const MessageHandler shown = setMessageHandler([](MessageIcon, const QString&) {});
    const auto back = qScopeGuard([&] { setMessageHandler(shown); });
    return sync(SyncStep::Save);
}

MonthChange MonthDocument::reload() {
    Operation op(m_inOperation);
    if (!op.entered() || !m_month.isValid()) return busy();
    return loadByChoice();
}

MonthChange MonthDocument::loadByChoice() {
    if (m_known.recorded) m_recordedAcrossLoad = m_known.recorded;
    else {
        const std::vector<std::string> ids = objectIds(m_known.lines);
        m_recordedAcrossLoad = std::set<std::string>(ids.begin(), ids.end());
    }
    MonthChange change = load(false);
    // Recorded at once, so that no merge here or elsewhere takes back what the user chose.
    const MonthChange recorded = sync(SyncStep::Save);
    change.logReplaced = change.logReplaced || recorded.logReplaced;
    change.conflictCopies += recorded.conflictCopies;
    return change;
}

MonthChange MonthDocument::followDisk() {
    Operation op(m_inOperation);
    if (!op.entered()) return busy();
    m_diskChanged = false;
    return sync(SyncStep::FollowDisk);
}

MonthChange MonthDocument::restore(const QString& version, QString* error) {
    // Nothing drawn since the last save may be lost: it becomes a version like the rest.
    MonthChange saved = save();
    if (!saved.ok) return saved;  // the save said why
    Operation op(m_inOperation);
    if (!op.entered()) return busy();
    const MonthWrite restored = restoreVersion(m_dataFile, version);
    if (!restored.written) {
        if (error) *error = restored.error;
        MonthChange failed = saved;
        failed.ok = false;
        return failed;
    }
    // Loaded again from its file, as a month change loads it: what could be undone belonged to the
    // content replaced.
    MonthChange change = loadByChoice();
    change.saved = true;
    return change;
}

MonthChange MonthDocument::idleTick(qint64 nowMs, bool busy, int delayMs) {
    if (!m_month.isValid() || m_inOperation) return {};
    // Nothing is written while drawing or typing; the rest starts again when they end.
    if (busy) {
        m_lastChangeMs = nowMs;
        return {};
    }
    // Another copy wrote the month shown: its objects are taken in (merged with any here).
    if (m_diskChanged) return followDisk();
    const quint64 revision = gml().Revision;
    if (revision == m_savedRevision) {
        m_lastSeenRevision = revision;
        return {};
    }
    if (revision != m_lastSeenRevision) {
        m_lastSeenRevision = revision;
        m_lastChangeMs = nowMs;
        return {};
    }
    if (nowMs - m_lastChangeMs < delayMs) return {};
    // Changed and changed back (a stroke drawn and undone): there is nothing new to write.
    if (ScribbleLogContents() == m_savedLog) {
        m_savedRevision = revision;
        return {};
    }
    // A failure was said once already (by this or a month change's save): tried again quietly
    // after each rest until a save succeeds.
    MonthChange change = save(m_saveFailed);
    if (!change.ok) m_lastChangeMs = nowMs;
    return change;
}

bool MonthDocument::committedTextStands(const QString& typed) const {
    if (!m_committedText || m_committedText->typed != typed) return false;
    // Undone or cleared since: the box's text is not on the page any more and is recorded anew.
    const CommittedText& c = *m_committedText;
    if (m_lines.size() < c.at + c.lines.size()) return false;
    for (size_t i = 0; i < c.lines.size(); ++i)
        if (m_lines[c.at + i] != c.lines[i]) return false;
    return true;
}

bool MonthDocument::commitText(const TextObject& text, bool* full) {
    if (full) *full = false;
    if (!m_month.isValid() || text.typed.isEmpty() || committedTextStands(text.typed)) return false;
    if (gml().LogFull) {
        if (full) *full = true;
        return false;
    }
    const size_t at = m_lines.size();
    for (const std::string& line : text.lines) AddLogLine(line);
    EndScribbleObject();
    CommittedText committed{text.typed, at, {}};
    for (size_t i = at; i < m_lines.size(); ++i) committed.lines.emplace_back(m_lines[i]);
    m_committedText = std::move(committed);
    return true;
}

void MonthDocument::undo() { UndoLastObject(); }
void MonthDocument::redo() { RedoLastObject(); }
void MonthDocument::clear() { ClearScribbleLog(); }

}  // namespace tv
