/*
 * Provides one shared mutex for libical and a one-time setup that keeps libical's errors from
 * ending the program.
 */
#include "events/ical_lock.h"

#include <libical/ical.h>

namespace tv {

std::mutex& icalLock() {
    static std::mutex lock;
    return lock;
}

void initIcal() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The caller must not hold icalLock already, as the mutex is not recursive.
        std::lock_guard<std::mutex> lock(icalLock());
        icalerror_set_errors_are_fatal(0);
    });
}

}  // namespace tv
