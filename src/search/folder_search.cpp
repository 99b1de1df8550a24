#include "search/folder_search.h"

#include "scribble/gml.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {
namespace {

bool sameMonth(const MonthFile& file, const MonthInMemory* month) {
    return month && month->year == file.year && month->month == file.month;
}

bool cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// Reads the whole file into `out` (its room kept from file to file); the reason when it cannot.
std::optional<QString> readWhole(const QByteArray& path, std::string& out) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return QString::fromLocal8Bit(std::strerror(error));
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // As many bytes as the file held when opened: the program replaces a month file by renaming a new
    // one over it, so the file opened does not change (asking once more whether it grew would cost
    // every file a further call).
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return QString::fromLocal8Bit(std::strerror(error));
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(got);
    return std::nullopt;
}

// True when the bytes' second line (lines end with CR LF, a lone LF or a lone CR) is exactly the format mark.
bool hasFormatMark(std::string_view bytes) {
    size_t i = bytes.find_first_of("\r\n");
    if (i == std::string_view::npos) return false;
    i += bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
    const size_t end = bytes.find_first_of("\r\n", i);
    return bytes.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i) == kFormatMark;
}

}  // namespace

std::vector<MonthFile> monthFilesIn(const QString& folder) {
    // The folder is listed with the system's own calls: a search runs as the user types, and Qt's
    // listing with a name pattern cost a fifth of the search of thirty years of months.
    std::vector<MonthFile> files;
    const QByteArray nativeFolder = QFile::encodeName(folder);
    DIR* dir = ::opendir(nativeFolder.constData());
    if (!dir) return files;
    const auto digits = [](const char* p, int n) {
        int value = 0;
        for (int i = 0; i < n; ++i) {
            if (p[i] < '0' || p[i] > '9') return -1;
            value = value * 10 + (p[i] - '0');
        }
        return value;
    };
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (entry->d_type == DT_DIR || std::strlen(name) != 14 || std::memcmp(name, "MEPO", 4) != 0 ||
            std::memcmp(name + 10, ".DAT", 4) != 0)
            continue;
        const int year = digits(name + 4, 4), month = digits(name + 8, 2);
        if (year < 0 || month < 1 || month > 12) continue;
        files.push_back({year, month, folder + QString::fromLatin1(name, 14), nativeFolder + QByteArray(name, 14)});
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end(), [](const MonthFile& a, const MonthFile& b) {
        return a.year != b.year ? a.year < b.year : a.month < b.month;
    });
    return files;
}

void sortByDate(std::vector<SearchHit>& hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const SearchHit& a, const SearchHit& b) {
        if (a.year != b.year) return a.year < b.year;
        if (a.month != b.month) return a.month < b.month;
        return a.day < b.day;
    });
}

FolderSearchResult searchFolder(const QString& folder, const TextSearch& search, const PageLayout& layout,
                                const MonthInMemory* inMemory, const std::atomic<bool>* cancel) {
    FolderSearchResult result;
    if (search.isEmpty()) return result;
    std::vector<MonthFile> files = monthFilesIn(folder);
    // The month in memory is searched as it is now, whether or not its file exists.
    if (inMemory && std::none_of(files.begin(), files.end(), [&](const MonthFile& f) { return sameMonth(f, inMemory); }))
        files.push_back({inMemory->year, inMemory->month, {}, {}});
    std::string bytes;  // its room kept from month to month
    for (const MonthFile& file : files) {
        if (cancelled(cancel)) break;
        if (sameMonth(file, inMemory)) {
            search.searchMonth(inMemory->lines, file.year, file.month, layout, result.hits, cancel);
            continue;
        }
        if (const std::optional<QString> error = readWhole(file.nativePath, bytes)) {
            result.unread.push_back({file.year, file.month, file.path, QStringLiteral("ファイルを読み込めません。(%1)").arg(*error)});
            continue;
        }
        if (!hasFormatMark(bytes)) {
            result.unread.push_back({file.year, file.month, file.path, QStringLiteral("データが不正で処理できません")});
            continue;
        }
        search.searchMonthFile(bytes, file.year, file.month, layout, result.hits, cancel);
    }
    result.cancelled = cancelled(cancel);
    sortByDate(result.hits);
    std::sort(result.unread.begin(), result.unread.end(), [](const UnreadMonth& a, const UnreadMonth& b) {
        return a.year != b.year ? a.year < b.year : a.month < b.month;
    });
    return result;
}

}  // namespace tv
