// libical is used from the thread that reads a calendar file and from every thread that draws a
// page; its time zones fill their tables of changes as they are asked, so each use holds this lock.
#pragma once

#include <mutex>

namespace tv {

std::mutex& icalLock();
// Sets libical's error handling once: errors are reported in its components, never fatal.
void initIcal();

}  // namespace tv
