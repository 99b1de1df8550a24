#include "find_command.h"

#include "export_places.h"
#include "tool_voice.h"

#include "common/errors.h"
#include "search/folder_search.h"
#include "session/session.h"
#include "settings/ini_main.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace tv::exporter {
namespace {

// The main window's bars above and below its picture.
constexpr int kTopPanelHeight = 27;
constexpr int kStatusHeight = 19;

void printLine(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
    std::fputc('\n', to);
}

QString dateOf(const SearchHit& hit) {
    QString date = QStringLiteral("%1-%2").arg(hit.year, 4, 10, QLatin1Char('0')).arg(hit.month, 2, 10, QLatin1Char('0'));
    if (hit.day > 0) date += QStringLiteral("-%1").arg(hit.day, 2, 10, QLatin1Char('0'));
    return date;
}

}  // namespace

namespace {


int find(const ExportOptions& options) {
    if (const QString missing = missingPlace(options); !missing.isEmpty()) {
        printError(missing);
        return kTrouble;
    }
    // The window's settings and data folder, found as the pages' export finds them, only read.
    Session session(readOnlySession(options));
    session.loadSettings();
    if (!session.placeError().isEmpty()) {
        printError(session.placeError());
        return kTrouble;
    }
    // The days are told on the page as the saved window shows it.
    const TIni_Main& ini = session.settings();
    const QSize page(std::max(ini.Form.width, 200), std::max(1, std::max(ini.Form.height, 150) - kTopPanelHeight - kStatusHeight));
    const FolderSearchResult result = searchFolder(session.dataFolder(), TextSearch(*options.find), pageLayoutOf(ini, page));
    for (const UnreadMonth& month : result.unread)
        printError(QStringLiteral("%1: %2").arg(month.path, month.reason));
    for (const SearchHit& hit : result.hits) printLine(stdout, dateOf(hit) + QLatin1Char('\t') + hit.line);
    std::fflush(stdout);
    return result.hits.empty() ? kNothingFound : kDone;
}

}  // namespace

int runFind(const ExportOptions& options) {
    // Trouble is told apart from finding nothing, as grep tells them apart.
    try {
        return find(options);
    } catch (const UserError& e) {
        printError(e.message());
    } catch (const std::exception& e) {
        printError(QStringLiteral("続けられません: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    return kTrouble;
}

}  // namespace tv::exporter
