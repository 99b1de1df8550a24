#include "scribble/read_ahead.h"

#include <QThreadPool>
#include <exception>

namespace tv {

std::unique_ptr<MonthReadAhead> MonthReadAhead::start(const QString& path, const QRect& target) {
    struct Promises {
        std::promise<MonthFileRead> file;
        std::promise<std::optional<ReplayPlan>> plan;
    };
    auto promises = std::make_shared<Promises>();
    std::unique_ptr<MonthReadAhead> ahead(new MonthReadAhead);
    ahead->m_path = path;
    ahead->m_file = promises->file.get_future();
    ahead->m_planned = promises->plan.get_future();
    // The thread keeps what it works on: the window may give up the reading ahead (a month that
    // could not be saved stays) without waiting for it.
    const bool started = QThreadPool::globalInstance()->tryStart([promises, path, target] {
        ScribbleLines lines;
        bool fileGiven = false;
        try {
            MonthFileRead read = ReadMonthFile(path);
            const bool loadable = read.readable && HasMonthFormat(read.lines);
            // The window binds its own copy of the lines; the plan is made from these meanwhile.
            if (loadable) lines = read.lines;
            promises->file.set_value(std::move(read));
            fileGiven = true;
            if (!loadable) {
                promises->plan.set_value(std::nullopt);
                return;
            }
            promises->plan.set_value(PlanReplay(lines, target));
        } catch (...) {
            if (!fileGiven) promises->file.set_exception(std::current_exception());
            promises->plan.set_exception(std::current_exception());
        }
    });
    if (!started) return nullptr;
    return ahead;
}

std::optional<MonthFileRead> MonthReadAhead::takeFile() {
    if (!m_file.valid()) return std::nullopt;
    try {
        return m_file.get();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

const ReplayPlan* MonthReadAhead::plan() {
    if (!m_planTaken) {
        m_planTaken = true;
        try {
            if (m_planned.valid()) m_plan = m_planned.get();
        } catch (const std::exception&) {
            m_plan.reset();
        }
    }
    return m_plan ? &*m_plan : nullptr;
}

}  // namespace tv
