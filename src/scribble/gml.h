// GMLUnit: the scribble log of the month shown, its data file, and the replay that paints it.
#pragma once

#include "common/errors.h"
#include "scribble/scribble_lines.h"
#include "surface/page_runs.h"
#include "surface/surface.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

inline constexpr int kMaxObjects = 1023;
inline constexpr size_t kStampSlots = 6;
using StampImages = std::array<QImage, kStampSlots>;
inline constexpr const char* kLogTitle = "Tovimarelsky GML Data V1.1  by Kuv  2002/10/20";
// A month file's second line: the format this program reads.
inline constexpr std::string_view kFormatMark = "#2";
// True when lines read from a month file (its lines, a log, a version) are of the format this
// program reads: every reader of a month file asks this one question.
template <typename Lines>
bool HasMonthFormat(const Lines& lines) {
    return lines.size() >= 2 && std::string_view(lines[1]) == kFormatMark;
}

struct GmlState {
    ScribbleLines* store = nullptr;  // the bound line store: lines of CP932 bytes without line ends
    // Keeps a refused month file aside before its message (the window sets it; a reader that only
    // reads leaves files as they are): gives the name the file has now, or nothing when it could
    // not be moved. The message then names both.
    std::function<QString(const QString& path)> KeepRefused;
    int ObjectCount = 0;
    bool LogFull = false;
    StampImages StampPictures;  // empty where no picture file exists
    StampImages StampMasks;
    // The objects undone since the last new object or reset, each without its closing "!!", the one
    // undone last at the back; redo takes them back in reverse order.
    // An empty entry stands for a clearing undone (an object always has its kind line).
    std::vector<ScribbleLines> Undone;
    // The log as it was before each clearing since the last reset, the last clearing's at the back;
    // undoing a clearing brings it back.
    struct ClearedLog {
        ScribbleLines lines;
        int objectCount = 0;
    };
    std::vector<ClearedLog> Cleared;
    // Moves on with every change of the bound log's lines made through the functions below (and
    // with every store bound), so that a change is seen without keeping a copy of the log.
    quint64 Revision = 0;
};
GmlState& gml();

// The log (lines numbered from 0; nothing may be called while no store is bound).
void AttachScribbleLog(ScribbleLines& store);
void DetachScribbleLog();
void ResetScribbleLog();
void AddLogLine(std::string_view text);  // CR LF inside the text ends a line
// Takes back the lines from `lineCount` on (an object begun and given up).
void TruncateScribbleLog(size_t lineCount);
void EndScribbleObject();
// Empties the log to its header as one step that can be undone and redone like an object (a log
// that holds no object stays as it is).
void ClearScribbleLog();
// Takes back the last object; with no object left, the last clearing (the log before it comes back).
// What it took back is kept for RedoLastObject.
void UndoLastObject();
// Appends the object undone last and ends it again, or clears again; does nothing when nothing is
// kept or the log is full.
void RedoLastObject();
bool CanRedo();
int LogLineCount();
std::string LogLine(int index);  // an index at or beyond the end reads as an empty line

// The contents of a data file as this program read or wrote them: their length and a 128-bit hash
// of the bytes (XXH3), to tell later whether the file still holds exactly those bytes.
struct FileContents {
    qint64 size = 0;
    std::array<quint64, 2> hash{};
    bool operator==(const FileContents&) const = default;
};
FileContents contentsOf(const char* data, qint64 size);
// The contents of the file as it is now; false when it cannot be read.
bool readContents(const QString& path, FileContents& out);
// The contents SaveScribbleLog would write for the bound log now.
FileContents ScribbleLogContents();

// The data file.
enum class LoadResult { Loaded, BadMark, Unreadable };
// False after the failure messages were shown; `written`, when given, receives what was written.
bool SaveScribbleLog(const QString& path, FileContents* written = nullptr);
// The messages are shown here too; `read` is filled whenever the file's bytes were read.
LoadResult LoadScribbleLog(const QString& path, FileContents* read = nullptr);
// A data file's bytes read and cut into lines, touching nothing else: it may be done on another
// thread, ahead of the load that takes it.
struct MonthFileRead {
    bool readable = false;
    QString error;  // why the file could not be read
    ScribbleLines lines;
    FileContents contents;
};
// What the file held (`contents`) is worked out unless `withContents` is false: a reader that only
// draws the month (the year view's small pages) does without it.
MonthFileRead ReadMonthFile(const QString& path, bool withContents = true);
// LoadScribbleLog with the file already read (from `path`): binds its lines, or shows the messages.
LoadResult InstallScribbleLog(const QString& path, MonthFileRead&& file, FileContents* read = nullptr);

// The page the eraser copies squares of, as it was drawn before any scribble, and the square's size.
// The screen keeps it as runs of equal pixels (`runs`), or as a picture (`image`) where runs would
// not be smaller (a photograph behind the page); a page drawn for a picture of the printer's
// resolution keeps a picture. Squares come from the runs when they hold a page.
struct CleanPage {
    CleanPage() = default;
    CleanPage(QImage picture, int width, int height, PageRuns pageRuns = {})
        : image(std::move(picture)), eraserWidth(width), eraserHeight(height), runs(std::move(pageRuns)) {}
    QImage image;
    int eraserWidth = 0;
    int eraserHeight = 0;
    PageRuns runs;
    // The page as a picture, whichever way it is kept.
    QImage picture() const { return runs.isNull() ? image : runs.toImage(); }
};

// What a replay needs besides the lines.
struct ReplaySources {
    const StampImages* stampPictures = nullptr;  // null: stamps paint nothing
    const StampImages* stampMasks = nullptr;
    // Asked for once, when the first eraser square is drawn, so a page without an eraser never
    // needs one; unset: the eraser copies nothing.
    std::function<const CleanPage&()> cleanPage;
};

// What a replay found.
struct ReplayResult {
    int objectCount = 0;
    bool logFull = false;
    bool formatMarkValid = true;  // false: line 1 is not "#2" and nothing was painted
};

// Paints the lines onto the surface, scaled into `target` (its top-left corner is where the
// picture's lies). An object holding a field that is not a decimal integer is passed over (but
// counted); after the whole log is painted and counted, the first such field is thrown as a
// ConversionError naming its text.
void replayScribbles(Surface& canvas, const ScribbleLines& lines, const QRect& target, const ReplaySources& sources,
                     ReplayResult& found);

struct ReplayPlan;  // scribble/replay_plan.h

// The scribbles of a page: the log's lines and the stamps they use.
struct PageScribbles {
    const ScribbleLines* lines = nullptr;  // null: no scribbles
    const StampImages* stampPictures = nullptr;
    const StampImages* stampMasks = nullptr;
    // The same lines already read for a target rectangle (a month read ahead), asked for once the
    // page under the scribbles is drawn; used when the page is that rectangle, otherwise (or when
    // it gives none) the lines are read again.
    std::function<const ReplayPlan*()> plan;
};

// Paints the bound log onto the surface, scaled to (XOffset, YOffset, Width, Height), with the
// program's stamps and the eraser copying from `cleanPage` (none: the eraser copies nothing), and
// recounts ObjectCount and LogFull. Throws as replayScribbles does.
void ReplayScribbleLog(Surface& canvas, int XOffset, int YOffset, int Width, int Height,
                       const CleanPage* cleanPage = nullptr);

// Takes what a replay of the bound log found into ObjectCount and LogFull; a log whose format mark
// was wrong is reported and reset instead.
void CountScribbleLog(const ReplayResult& found);

// The month's data file in the data folder (ending in "/"): MEPOyyyymm.DAT.
// "MEPOyyyymm": the name every month's file is known by (the data file adds ".DAT").
QString MonthFileStem(int year, int month);
QString MonthDataFile(const QString& dataFolder, int year, int month);

// A stamp picture's size on a page of the given size (841 x 594 draws it at its own size).
QSize ScaleStampSize(QSize picture, int pageWidth, int pageHeight);

// Loads 0_STUMP.BMP .. 5_STUMP.BMP from the folder (ending in "/"), in any letter case when the exact
// name is missing, with their masks; missing files leave their slots empty. Throws PictureError for a file that exists but is no picture, after
// loading the others.
void LoadStampPictures(const QString& folder);
// The same in two steps: the pictures read into a set of their own (any thread, nothing shared is
// touched), then made the program's stamps (throws the set's first PictureError after that).
struct StampSet {
    StampImages pictures;
    StampImages masks;
    std::optional<PictureError> error;
};
StampSet ReadStampPictures(const QString& folder);
void PublishStampPictures(StampSet&& set);

}  // namespace tv
