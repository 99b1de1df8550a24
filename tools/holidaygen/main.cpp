// tovimarelsky-holidaygen OUT_FILE: writes the holiday list of Japan's national holidays for the calendar.
#include "holidaygen/holiday_file.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_FILE\n", argc > 0 ? argv[0] : "tovimarelsky-holidaygen");
        return 2;
    }
    try {
        if (!tv::holidaygen::writeHolidayFile(argv[1])) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
