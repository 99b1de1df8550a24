// A month's data file read, and its replay planned, on another thread while the month left is saved
// and the new page's first pass drawn: a change to a month full of strokes then waits only for the
// painting of its strokes.
#pragma once

#include "scribble/gml.h"
#include "scribble/replay_plan.h"

#include <QRect>
#include <QString>
#include <future>
#include <memory>
#include <optional>

namespace tv {

class MonthReadAhead {
public:
    // Starts reading `path` and planning its replay into `target`; null when no thread is free
    // (the file is then read when it is loaded, as without reading ahead).
    static std::unique_ptr<MonthReadAhead> start(const QString& path, const QRect& target);

    const QString& path() const { return m_path; }
    // The file as read, once; waits for it. None when reading it ended in an error other than the
    // file's own (then it is read again in turn).
    std::optional<MonthFileRead> takeFile();
    // The replay planned from the same lines; waits for it. Null when the file could not be read,
    // holds no log, or planning ended in an error.
    const ReplayPlan* plan();

private:
    MonthReadAhead() = default;
    QString m_path;
    std::future<MonthFileRead> m_file;
    std::future<std::optional<ReplayPlan>> m_planned;
    std::optional<ReplayPlan> m_plan;
    bool m_planTaken = false;
};

}  // namespace tv
