// Checks a month's lines as the program would show them on a fresh page: the first pass of the page,
// then the replay; with the on-top layers off this is the whole picture of the month.
#pragma once

#include "scribble/gml.h"

#include <QDate>
#include <QImage>
#include <QSize>
#include <QString>
#include <string>
#include <vector>

namespace tv::test {

struct FreshPage {
    QImage image;
    int objects = 0;
    QString error;  // what the replay reported, empty when nothing
};

// Lines read one by one (as AppFixture::logLines gives them) as a log's line store.
inline ScribbleLines storeOf(const std::vector<std::string>& lines) { return ScribbleLines(lines.begin(), lines.end()); }

// The month drawn onto a white page of `size` with the window's settings and stamps, then `lines`
// replayed over it.
FreshPage composeFresh(const ScribbleLines& lines, QDate month, QSize size);

// The lines of a month file as the program loads them; `ok` is false when the file is missing or
// its format mark is wrong.
ScribbleLines readMonthLines(const QString& path, bool* ok);

// Pixels that differ in colour between two pictures of the same size (all of them when the sizes
// differ).
int differingPixels(const QImage& a, const QImage& b);

}  // namespace tv::test
