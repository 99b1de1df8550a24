/*
 * Turns the tool's command line into an ExportOptions, or into a Japanese message and no result.
 * parseArguments works in stages whose order counts: Qt's parser splits the arguments, repeated
 * options are refused, each value is checked and stored, and then the combinations are judged. The
 * text export, the search, the year documents and the version list each return early from that
 * last stage, with checkYearDocument judging the year documents. Paths are only stored here;
 * whether they can be used is not looked at.
 */
#include "export_options.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <functional>

namespace tv::exporter {
namespace {

// The usage text spells this limit out by hand, so change both together.
constexpr int kMaxDpi = 2400;
constexpr int kMaxSide = 32767;  // the largest side a picture can have

// Takes exactly four digits, so 987 has to be written 0987. The text 0000 has the right form but
// is refused as year 0. The output is set even when the range check fails, so use it only after
// true.
bool parseYear(const QString& text, int& year) {
    static const QRegularExpression form(QStringLiteral("^\\d{4}$"));
    if (!form.match(text).hasMatch()) return false;
    year = text.toInt();
    return year >= 1;
}

// At most six digits are let through, so toInt cannot overflow, and signs, spaces and an empty
// text fail the form. Leading zeros are accepted: 007 is 7. As in parseYear, out may hold a
// refused number after false.
bool parsePositive(const QString& text, int max, int& out) {
    static const QRegularExpression form(QStringLiteral("^\\d{1,6}$"));
    if (!form.match(text).hasMatch()) return false;
    out = text.toInt();
    return out >= 1 && out <= max;
}

// --sheet and --planner: the year on one sheet (into --pdf), or the planner into its own file.
bool checkYearDocument(ExportOptions& options, const std::function<bool(const char*)>& given, QString& error) {
    options.sheet = given("sheet");
    // The caller comes here with at least one of the two options, so equal answers mean that both
    // were given. Without --year the month was given instead, since the caller has already made
    // sure that exactly one of them is there.
    if (!given("year") || options.sheet == given("planner")) {
        error = QStringLiteral("--sheet と --planner は、どちらか一つを --year と使います");
        return false;
    }
    // --dpi, --paper and --portrait are not in this list because they apply to these documents
    // too.
    if (given("versions") || given("version") || given("png") || given("size") || given("jobs")) {
        error = QStringLiteral("--sheet と --planner は PDF を書きます（--png、--size、--jobs、--versions、--version とは一緒に使えません）");
        return false;
    }
    // One comparison covers two rules: --sheet needs --pdf, and --planner, which carries its own
    // file name, forbids it. With --planner and --pdf the sides are false and true, which leads to
    // the second message.
    if (options.sheet != given("pdf")) {
        error = options.sheet ? QStringLiteral("--sheet は --pdf OUT.pdf に書きます。--pdf を指定してください")
                              : QStringLiteral("--planner は書くファイルを自分で指定します。--pdf は使えません");
        return false;
    }
    return true;
}

}  // namespace

// The limits, defaults and permitted combinations in this text are written by hand and not taken
// from the checks below, so a change to an option's rules has to be made in both places.
QString usageText() {
    return QStringLiteral(
        "Usage: tovimarelsky-export (--month YYYY-MM | --year YYYY) (--pdf OUT.pdf | --png OUT_DIR)\n"
        "                           [--settings FILE] [--data DIR] [--size WxH] [--dpi N]\n"
        "                           [--paper A4|A3|Letter] [--portrait] [--jobs N] [--version N]\n"
        "       tovimarelsky-export --year YYYY (--sheet --pdf OUT.pdf | --planner OUT.pdf)\n"
        "                           [--settings FILE] [--data DIR] [--dpi N] [--paper A4|A3|Letter] [--portrait]\n"
        "       tovimarelsky-export --month YYYY-MM --versions [--settings FILE] [--data DIR]\n"
        "       tovimarelsky-export --find TEXT [--settings FILE] [--data DIR]\n"
        "       tovimarelsky-export --texts-ics OUT.ics [--from YYYY-MM] [--to YYYY-MM]\n"
        "                           [--settings FILE] [--data DIR]\n"
        "\n"
        "Writes the calendar page of one month, or of every month of a year, with its scribbles.\n"
        "With --find, prints the lines of the texts written in any month that hold TEXT instead.\n"
        "\n"
        "  --month YYYY-MM    one month\n"
        "  --year YYYY        the twelve months of a year\n"
        "  --pdf OUT.pdf      one PDF page per month, drawn as the program prints (margins 10 mm)\n"
        "  --png OUT_DIR      one picture per month, MEPOyyyymm.png, as the window shows it\n"
        "  --sheet            with --year and --pdf: the twelve months on one sheet under the year\n"
        "  --planner OUT.pdf  with --year: the year sheet, then the twelve month pages; each month of\n"
        "                     the sheet links to its page, a page's title back to the sheet, its\n"
        "                     ◀ ▶ to the months beside it; bookmarks list the year and its months\n"
        "  --settings FILE    settings file (default: the program's, as the window finds it)\n"
        "  --data DIR         data folder (default: the settings' DataFolder, else the program's)\n"
        "  --size WxH         PNG size in pixels (default: the picture size of the saved window)\n"
        "  --dpi N            PDF resolution, 1 to 2400 (default 300)\n"
        "  --paper NAME       PDF paper: A4, A3 or Letter (default A4)\n"
        "  --portrait         PDF pages upright (default landscape)\n"
        "  --jobs N           PDF: months drawn side by side while the PDF is written, 0 to 16\n"
        "                     (default: one fewer than the cores where there are three or more, else 0)\n"
        "  --find TEXT        print each line of a typed text that holds TEXT (letter case, full\n"
        "                     and half width, hiragana and katakana alike), by date: yyyy-mm-dd\n"
        "                     (yyyy-mm outside the day cells), a tab, the line\n"
        "  --versions         list the month's versions, newest first: number, time, objects, file\n"
        "  --version N        write version N of the month (1 is the newest, as --versions lists\n"
        "                     them; or the version's file name) instead of its current content\n"
        "  --events FILE.ics  also show the appointments of this calendar in the day cells (may be\n"
        "                     given more than once; the calendars the settings name are shown too)\n"
        "  --texts-ics OUT.ics  write each typed text that lies in a day cell as an all-day event\n"
        "                     of that day (SUMMARY its first line, DESCRIPTION all lines; the UID\n"
        "                     stays as long as the day and the text do, so importing again updates)\n"
        "  --from YYYY-MM     --texts-ics: the first month (default: the first month with a file)\n"
        "  --to YYYY-MM       --texts-ics: the last month (default: the last month with a file)\n"
        "  --help             show this text\n"
        "\n"
        "The program's settings and data are beside this program when that folder holds them and\n"
        "can be written, else in ~/.config/tovimarelsky and ~/.local/share/tovimarelsky/calendar\n"
        "(XDG_CONFIG_HOME, XDG_DATA_HOME); see tovimarelsky-export(1). The versions of a month are in\n"
        "the data folder's .versions/MEPOyyyymm/.\n"
        "Nothing is written into the data folder or the settings file.\n"
        "\n"
        "Exit status: 0 done; 1 nothing found (--find found no line, --versions no version);\n"
        "2 wrong arguments, or a settings file, data folder, versions folder, month file or output\n"
        "that cannot be used. Messages go to standard error, in Japanese, after the tool's name.\n");
}

// Without a result, error holds the message to show; with one, error is left as it was. The
// options are returned only as a whole, so values stored before a mistake was found never reach
// the caller.
std::optional<ExportOptions> parseArguments(const QStringList& arguments, QString& error) {
    ExportOptions options;
    // Serves twice: to register the options with the parser and to pick out, in the loop below,
    // those whose value must be read. A new option with a value needs an entry here and a branch
    // in that loop.
    static const QStringList withValue = {
        QStringLiteral("month"), QStringLiteral("year"), QStringLiteral("pdf"),  QStringLiteral("png"),
        QStringLiteral("settings"), QStringLiteral("data"), QStringLiteral("size"), QStringLiteral("dpi"),
        QStringLiteral("paper"), QStringLiteral("jobs"), QStringLiteral("find"),
        QStringLiteral("version"), QStringLiteral("planner"), QStringLiteral("events"), QStringLiteral("texts-ics"),
        QStringLiteral("from"), QStringLiteral("to")};
    QCommandLineParser parser;
    // Makes -month mean the same as --month; by default Qt would read it as a row of one-letter
    // options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The value name is what makes the parser expect a value; the options added without one below
    // are plain switches.
    for (const QString& name : withValue) parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    parser.addOption(QCommandLineOption(QStringLiteral("portrait")));
    parser.addOption(QCommandLineOption(QStringLiteral("versions")));
    parser.addOption(QCommandLineOption(QStringLiteral("sheet")));
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));

    // The parser's own texts name the option in quotes; ours say what is wrong in the tool's words.
    const auto quoted = [](const QString& text) {
        // Takes the option out of a message such as "Missing value after '--pdf'", giving --pdf. A
        // text without quotes is returned whole.
        static const QRegularExpression inQuotes(QStringLiteral("'([^']*)'"));
        const auto m = inQuotes.match(text);
        return m.hasMatch() ? m.captured(1) : text;
    };
    // The parser skips the first entry as the program's name, so one is put in front. Unlike
    // process(), parse() returns on a mistake and does not end the program, which leaves the
    // message to this code.
    if (!parser.parse(QStringList{QStringLiteral("tovimarelsky-export")} + arguments)) {
        // An unknown option is recognized from the parser's own list. The next two cases depend on
        // the English beginning of Qt's message; a message worded differently falls through to the
        // general one, which quotes it.
        const QStringList unknown = parser.unknownOptionNames();
        const QString text = parser.errorText();
        if (!unknown.isEmpty()) error = QStringLiteral("知らないオプションです: --%1").arg(unknown.first());
        else if (text.startsWith(QStringLiteral("Missing value"))) error = QStringLiteral("%1 に値を指定してください").arg(quoted(text));
        else if (text.startsWith(QStringLiteral("Unexpected value"))) error = QStringLiteral("%1 は値をとりません").arg(quoted(text));
        else error = QStringLiteral("引数を読めません: %1").arg(text);
        return std::nullopt;
    }
    // Comes before the checks of values and combinations, so --help works beside a wrong month.
    // Mistakes the parser itself finds, such as an unknown option, have already been reported.
    if (parser.isSet(QStringLiteral("help"))) {
        options.help = true;
        return options;
    }
    // Each option takes just one value, so a second word after it lands here: in "--pdf a.pdf
    // b.pdf" it is b.pdf that is reported.
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("知らない引数です: %1").arg(parser.positionalArguments().first());
        return std::nullopt;
    }
    // The list has one entry for each time an option was given, in the order of the command line,
    // so counting a name shows repetition.
    const QStringList found = parser.optionNames();
    for (const QString& name : found) {
        // --events is the one option that may be repeated, since its files add up. For the others
        // a second value would have to replace the first without a word.
        if (found.count(name) > 1 && name != QStringLiteral("events")) {
            error = QStringLiteral("--%1 が二度指定されています").arg(name);
            return std::nullopt;
        }
    }
    // Looks the name up without its dashes, in the spelling the parser was given.
    const auto given = [&](const char* name) { return found.contains(QString::fromLatin1(name)); };
    if (given("portrait")) options.orientation = QPageLayout::Portrait;
    // The resolution and the paper have defaults, so their values cannot show whether the user
    // chose them: --dpi 300 looks like no --dpi at all. The flags let the check beside --png
    // refuse even that.
    bool dpiGiven = false, paperGiven = false;

    for (const QString& option : found) {
        // Switches have no value to read; they are asked for through given().
        if (!withValue.contains(option)) continue;
        const QString name = QStringLiteral("--") + option;
        // This is the last value given. As repetition has been refused, it is the only one except
        // with --events, whose branch reads the whole list itself.
        const QString value = parser.value(option);
        if (value.isEmpty()) {
            error = name == QStringLiteral("--find") ? QStringLiteral("--find に探す文字列を指定してください（空の文字列は探せません）")
                                                     : QStringLiteral("%1 に値を指定してください").arg(name);
            return std::nullopt;
        }

        if (name == QStringLiteral("--month") || name == QStringLiteral("--from") || name == QStringLiteral("--to")) {
            static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})$"));
            const auto m = form.match(value);
            int year = 0;
            // The form requires two digits, so 2002-3 fails here, while 2002-13 passes the form
            // and is stopped by the range. Without a match the month is 0, which the condition
            // below refuses as well.
            const int month = m.hasMatch() ? m.captured(2).toInt() : 0;
            if (!m.hasMatch() || !parseYear(m.captured(1), year) || month < 1 || month > 12) {
                error = QStringLiteral("%1 には年と月を YYYY-MM の形で指定してください（月は 01 から 12）: %2").arg(name, value);
                return std::nullopt;
            }
            if (name == QStringLiteral("--month")) options.months = {{year, month}};
            else if (name == QStringLiteral("--from")) options.textsFrom = YearMonth{year, month};
            else options.textsTo = YearMonth{year, month};
        } else if (name == QStringLiteral("--events")) {
            // The outer loop comes here once for each --events, and each time all the files are
            // gone through.
            for (const QString& file : parser.values(option)) {
                // The check above saw only the last value, so an empty one earlier on the line, as
                // in "--events= --events a.ics", is caught here.
                if (file.isEmpty()) {
                    error = QStringLiteral("--events に値を指定してください");
                    return std::nullopt;
                }
                // Keeps the files in the order given and drops repeats, including those that come
                // from passing through this branch several times.
                if (!options.eventFiles.contains(file)) options.eventFiles << file;
            }
        } else if (name == QStringLiteral("--texts-ics")) {
            options.textsIcsFile = value;
        } else if (name == QStringLiteral("--year")) {
            int year = 0;
            if (!parseYear(value, year)) {
                error = QStringLiteral("--year には年を YYYY の形で指定してください: %1").arg(value);
                return std::nullopt;
            }
            // The list is replaced and not extended. --month replaces it too, and giving both is
            // refused further down, so the order of the two on the command line has no effect.
            options.months.clear();
            for (int month = 1; month <= 12; ++month) options.months.push_back({year, month});
        } else if (name == QStringLiteral("--pdf")) {
            options.pdfFile = value;
        } else if (name == QStringLiteral("--png")) {
            options.pngFolder = value;
        } else if (name == QStringLiteral("--settings")) {
            options.settingsFile = value;
        } else if (name == QStringLiteral("--data")) {
            options.dataFolder = value;
        } else if (name == QStringLiteral("--size")) {
            // Splits at the first x: 800x600 gives 800 and 600. In 800x600x2 the second part is
            // 600x2, which fails the digit check. A capital X is not accepted.
            const qsizetype x = value.indexOf(QLatin1Char('x'));
            int w = 0, h = 0;
            if (x < 0 || !parsePositive(value.left(x), kMaxSide, w) || !parsePositive(value.mid(x + 1), kMaxSide, h)) {
                // The limit is filled in before the user's text, so a %1 typed in the value is not
                // taken for a placeholder.
                error = QStringLiteral("--size には 幅x高さ をピクセル数（1 から %1）で指定してください: %2").arg(kMaxSide).arg(value);
                return std::nullopt;
            }
            options.size = QSize(w, h);
        } else if (name == QStringLiteral("--dpi")) {
            // Written straight into the options; a number out of range does no harm there, because
            // the options are dropped on this path.
            if (!parsePositive(value, kMaxDpi, options.dpi)) {
                error = QStringLiteral("--dpi には 1 から %1 までの整数を指定してください: %2").arg(kMaxDpi).arg(value);
                return std::nullopt;
            }
            dpiGiven = true;
        } else if (name == QStringLiteral("--jobs")) {
            // Has its own form because parsePositive refuses 0, which is a valid number of jobs.
            static const QRegularExpression form(QStringLiteral("^\\d{1,2}$"));
            const int jobs = value.toInt();
            // Text that is no number turns into 0 above, so the form must be tested too; the limit
            // alone would let it pass.
            if (!form.match(value).hasMatch() || jobs > 16) {
                error = QStringLiteral("--jobs には 0 から 16 までの整数を指定してください: %1").arg(value);
                return std::nullopt;
            }
            options.jobs = jobs;
        } else if (name == QStringLiteral("--find")) {
            options.find = value;
        } else if (name == QStringLiteral("--planner")) {
            options.plannerFile = value;
        } else if (name == QStringLiteral("--version")) {
            // A number as --versions lists them (1 the newest), or a version's file name.
            static const QRegularExpression number(QStringLiteral("^[1-9]\\d{0,8}$"));
            static const QRegularExpression fileName(QStringLiteral("\\.DAT$"), QRegularExpression::CaseInsensitiveOption);
            // The number has no leading zero and at most nine digits, so it fits an int. Of a file
            // name only the ending is tested, in either letter case. The text is stored as typed,
            // and whether such a version exists is not decided here.
            if (!number.match(value).hasMatch() && !fileName.match(value).hasMatch()) {
                error = QStringLiteral("--version には版の番号（1 以上の整数）か版のファイル名を指定してください: %1").arg(value);
                return std::nullopt;
            }
            options.version = value;
        } else if (name == QStringLiteral("--paper")) {
            // Makes the names independent of letter case, so a4 and letter are accepted.
            const QString paper = value.toUpper();
            if (paper == QStringLiteral("A4")) options.paper = QPageSize::A4;
            else if (paper == QStringLiteral("A3")) options.paper = QPageSize::A3;
            else if (paper == QStringLiteral("LETTER")) options.paper = QPageSize::Letter;
            else {
                error = QStringLiteral("--paper には A4、A3、Letter のどれかを指定してください: %1").arg(value);
                return std::nullopt;
            }
            paperGiven = true;
        }
    }

    // Has to come before the branch for --texts-ics returns; the later branches do not look at
    // these two options.
    if ((given("from") || given("to")) && !given("texts-ics")) {
        error = QStringLiteral("--from と --to は --texts-ics と使います");
        return std::nullopt;
    }
    if (given("texts-ics")) {
        // The texts are read from the month files; no page is drawn.
        for (const char* page : {"month", "year", "pdf", "png", "size", "dpi", "paper", "portrait", "jobs",
                                 "versions", "version", "find", "events", "sheet", "planner"}) {
            // The first match in the order of the list above is named, not the first on the
            // command line. --settings, --data, --from and --to are left out of the list because
            // they go with --texts-ics.
            if (given(page)) {
                error = QStringLiteral("--%1 は --texts-ics と一緒には使えません").arg(QString::fromLatin1(page));
                return std::nullopt;
            }
        }
        // Counting in months makes the comparison work across a new year: 2001-12 is 24024 and
        // 2002-01 is 24025. The same month at both ends is allowed, and a range with one open end
        // is not compared.
        if (options.textsFrom && options.textsTo &&
            options.textsFrom->year * 12 + options.textsFrom->month > options.textsTo->year * 12 + options.textsTo->month) {
            error = QStringLiteral("--from の月が --to の月より後です");
            return std::nullopt;
        }
        return options;
    }
    // --sheet comes with --pdf and would pass the first condition, so it is named separately. The
    // check also covers a search: --find with --events fails here unless a page output is given
    // too, and that output is then refused by the list below, which therefore does not name
    // --events.
    if (given("events") && ((!given("pdf") && !given("png")) || given("sheet") || given("planner"))) {
        error = QStringLiteral("--events は月のページ（--pdf、--png）と使います");
        return std::nullopt;
    }
    // Searching returns before --month or --year is demanded, because it goes through any month
    // and takes neither.
    if (options.find) {
        // A search reads the settings and the data folder only; it writes no pages.
        for (const char* page : {"month", "year", "pdf", "png", "size", "dpi", "paper", "portrait", "jobs",
                                 "versions", "version", "sheet", "planner"}) {
            if (given(page)) {
                error = QStringLiteral("--%1 は --find と一緒には使えません").arg(QString::fromLatin1(page));
                return std::nullopt;
            }
        }
        return options;
    }
    const bool month = given("month"), year = given("year");
    // Equal means both or neither, and each is a mistake. From here on exactly one of the two is
    // set.
    if (month == year) {
        error = QStringLiteral("--month と --year のどちらか一つを指定してください");
        return std::nullopt;
    }
    const bool pdf = given("pdf"), png = given("png");
    // Must come before the check that one of --pdf and --png is given, which would refuse
    // --planner for having neither.
    if (given("sheet") || given("planner")) {
        if (!checkYearDocument(options, given, error)) return std::nullopt;
        return options;
    }
    // Version numbers count within a single month, so they have no meaning for a whole year.
    if ((given("versions") || given("version")) && !month) {
        error = QStringLiteral("--versions と --version は --month で一つの月を指定して使います");
        return std::nullopt;
    }
    // Returns before an output is demanded, since a list of versions needs no --pdf or --png.
    if (given("versions")) {
        if (pdf || png || given("version")) {
            error = QStringLiteral("--versions は版の一覧を出すだけです（--pdf、--png、--version とは一緒に使えません）");
            return std::nullopt;
        }
        options.listVersions = true;
        return options;
    }
    // The same test as for --month and --year: equal means both or neither.
    if (pdf == png) {
        error = QStringLiteral("--pdf と --png のどちらか一つを指定してください");
        return std::nullopt;
    }
    if (png && (dpiGiven || paperGiven || options.orientation == QPageLayout::Portrait || options.jobs)) {
        error = QStringLiteral("--dpi、--paper、--portrait、--jobs は --pdf と使います");
        return std::nullopt;
    }
    // Exactly one of --pdf and --png is set by now, so this and the check above cover the two ways
    // an option can belong to the other output.
    if (pdf && options.size) {
        error = QStringLiteral("--size は --png と使います");
        return std::nullopt;
    }
    // Only an export of month pages gets this far: it has either --month or --year, either --pdf
    // or --png, and a --version only together with --month.
    return options;
}

}  // namespace tv::exporter
