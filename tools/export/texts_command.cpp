/*
 * Gathers the typed texts of the data folder's month files, within the months asked for, and
 * writes them as one calendar file. The settings are loaded first, because the page layout that
 * tells which day a text belongs to comes from them. Month files are then read one by one into a
 * single list, and the output is opened only after the last of them.
 */
#include "texts_command.h"

#include "export_places.h"
#include "tool_voice.h"

#include "common/errors.h"
#include "events/texts_ics.h"
#include "search/folder_search.h"
#include "session/session.h"
#include "settings/ini_main.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>

namespace tv::exporter {
namespace {

// The main window's bars above and below its picture.
constexpr int kTopPanelHeight = 27;
constexpr int kStatusHeight = 19;

// Numbers the months without a gap, so a range can cross a year's end: 2024-12 gives 24299 and
// 2025-01 gives 24300.
int monthKey(int year, int month) { return year * 12 + month - 1; }

int write(const ExportOptions& options) {
    if (const QString missing = missingPlace(options); !missing.isEmpty()) {
        printError(missing);
        return kTrouble;
    }
    Session session(readOnlySession(options));
    session.loadSettings();
    if (!session.placeError().isEmpty()) {
        printError(session.placeError());
        return kTrouble;
    }
    // The days are told on the page as the saved window shows it, as --find tells them.
    const TIni_Main& ini = session.settings();
    // A saved form of 640 by 480 gives a page of 640 by 434; the smallest height is 150 - 27 - 19
    // = 104.
    const QSize page(std::max(ini.Form.width, 200),
                     std::max(1, std::max(ini.Form.height, 150) - kTopPanelHeight - kStatusHeight));
    const PageLayout layout = pageLayoutOf(ini, page);
    // Both ends belong to the range, and an unset end leaves that side open.
    const int from = options.textsFrom ? monthKey(options.textsFrom->year, options.textsFrom->month) : INT_MIN;
    const int to = options.textsTo ? monthKey(options.textsTo->year, options.textsTo->month) : INT_MAX;

    std::vector<DayText> texts;
    for (const MonthFile& file : monthFilesIn(session.dataFolder())) {
        const int key = monthKey(file.year, file.month);
        if (key < from || key > to) continue;
        QFile in(file.path);
        if (!in.open(QIODevice::ReadOnly)) {
            printError(QStringLiteral("%1: ファイルを読み込めません。(%2)").arg(file.path, in.errorString()));
            continue;
        }
        const QByteArray bytes = in.readAll();
        ScribbleLines lines;
        lines.assignText(bytes.toStdString());
        // The size is tested first, so lines[1] exists when it is read. A file refused here is
        // named and left out, and the other months go on.
        if (lines.size() < 2 || lines[1] != "#2") {
            printError(QStringLiteral("%1: データが不正で処理できません").arg(file.path));
            continue;
        }
        std::vector<DayText> month = dayTextsOfMonth(lines, file.year, file.month, layout);
        texts.insert(texts.end(), std::make_move_iterator(month.begin()), std::make_move_iterator(month.end()));
    }

    // Written whole under a temporary name first: a failed write leaves the old file as it was.
    QSaveFile out(options.textsIcsFile);
    // The steps stop at the first failure, so commit() puts the new file in place only after the
    // whole text was accepted.
    if (!out.open(QIODevice::WriteOnly) || out.write(dayTextsAsIcs(texts, QDateTime::currentDateTimeUtc())) < 0 || !out.commit()) {
        printError(QStringLiteral("書き込めません: %1 (%2)").arg(options.textsIcsFile, out.errorString()));
        return kTrouble;
    }
    const QByteArray done = QStringLiteral("%1 件の予定を書き出しました: %2\n").arg(texts.size()).arg(options.textsIcsFile).toUtf8();
    std::fwrite(done.constData(), 1, static_cast<size_t>(done.size()), stdout);
    return kDone;
}

}  // namespace

int runTextsIcs(const ExportOptions& options) {
    try {
        return write(options);
    } catch (const UserError& e) {
        printError(e.message());
    } catch (const std::exception& e) {
        printError(QStringLiteral("続けられません: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    return kTrouble;
}

}  // namespace tv::exporter
