/*
 * Reads generated PDFs back for the year's tests and prepares the data those PDFs are drawn from.
 * Words and their positions come from the external pdftotext program, links, bookmarks and the
 * page mode from qpdf; both readers count pages from 0 and measure boxes downwards from the page's
 * top. SetUp captures one month's scribble log, logs() points at it, and sheetPdf and plannerFile
 * draw from that together with the session's scribbles.
 */
#include "year_fixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace tv::test {

// An empty result can mean that pdftotext did not start, took over 60 seconds, returned a non-zero
// code or found no words, so assert that the list is not empty before searching it.
std::vector<PdfWord> pdfWords(const QString& pdfFile) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfFile, QStringLiteral("-")});
    std::vector<PdfWord> words;
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return words;
    QXmlStreamReader xml(p.readAllStandardOutput());
    // Starts at -1 so that the first page element makes it 0.
    int page = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("page")) ++page;
        if (xml.name() != QLatin1String("word")) continue;
        const auto a = xml.attributes();
        PdfWord w;
        w.page = page;
        const double x0 = a.value(QLatin1String("xMin")).toDouble(), y0 = a.value(QLatin1String("yMin")).toDouble();
        const double x1 = a.value(QLatin1String("xMax")).toDouble(), y1 = a.value(QLatin1String("yMax")).toDouble();
        w.box = QRectF(QPointF(x0, y0), QPointF(x1, y1));
        // Reading the text moves the reader on to the word's end tag, so the attributes have to be
        // taken before this.
        w.text = xml.readElementText();
        words.push_back(w);
    }
    return words;
}

namespace {

// An explicit destination is an array whose first element is the page; pages are matched by object
// and generation number. A missing destination matches no page and gives -1.
int pageIndex(const std::vector<QPDFPageObjectHelper>& pages, QPDFObjectHandle dest) {
    if (dest.isArray() && dest.getArrayNItems() > 0) dest = dest.getArrayItem(0);
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].getObjectHandle().getObjGen() == dest.getObjGen()) return static_cast<int>(i);
    }
    return -1;
}

// Each item is stored before its children, which gives the depth-first order; level 0 is the top.
void readOutline(std::vector<QPDFOutlineObjectHelper> items, const std::vector<QPDFPageObjectHelper>& pages, int level,
                 std::vector<ReadOutline>& out) {
    for (QPDFOutlineObjectHelper& item : items) {
        out.push_back({QString::fromStdString(item.getTitle()), pageIndex(pages, item.getDest()), level});
        readOutline(item.getKids(), pages, level + 1, out);
    }
}

}  // namespace

ReadPdf readNavigation(const QString& pdfFile) {
    ReadPdf read;
    try {
        QPDF pdf;
        pdf.processFile(pdfFile.toLocal8Bit().constData());
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        read.pages = static_cast<int>(pages.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            QPDFPageObjectHelper page = pages[i];
            const auto media = page.getMediaBox().getArrayAsRectangle();
            for (QPDFAnnotationObjectHelper& a : page.getAnnotations("/Link")) {
                const auto r = a.getRect();
                ReadLink link;
                link.page = static_cast<int>(i);
                // PDF coordinates grow upwards, so both edges are subtracted from the page's top:
                // with a top of 842, a link from 780 to 800 becomes 42 to 62.
                link.box = QRectF(QPointF(r.llx - media.llx, media.ury - r.ury), QPointF(r.urx - media.llx, media.ury - r.lly));
                link.target = pageIndex(pages, a.getObjectHandle().getKey("/Dest"));
                read.links.push_back(link);
            }
        }
        QPDFOutlineDocumentHelper outlines(pdf);
        readOutline(outlines.getTopLevelOutlines(), pages, 0, read.outline);
        QPDFObjectHandle mode = pdf.getRoot().getKey("/PageMode");
        // qpdf keeps a name's leading slash, so compare with "/UseOutlines" and the like. Without
        // the entry the string stays empty.
        if (mode.isName()) read.pageMode = QString::fromStdString(mode.getName());
    } catch (const std::exception& e) {
        // The failure is recorded but the test runs on; the reset drops whatever was read before
        // the exception.
        ADD_FAILURE() << "qpdf cannot read " << pdfFile.toStdString() << ": " << e.what();
        read = ReadPdf{};
    }
    return read;
}

void YearTest::SetUp() {
    PrintTest::SetUp();
    // Month names in English under the month numbers: each month's name is a word of its own.
    ini.YMStyle = 2;
    // The order matters: march is taken after the object is added and before the second reset.
    ResetScribbleLog();
    addObject({"E", "255", "1", "40000000_40000000", "20000000_20000000"});
    march = store;
    ResetScribbleLog();
}

// The entry points into this fixture, so the result must not outlive the test. March sits at index
// 2, and the other months stay null.
YearLogs YearTest::logs() const {
    YearLogs logs{};
    logs[kBoxMonth - 1] = &march;
    return logs;
}

QString YearTest::sheetPdf(const QString& name, int dpi, QPageLayout::Orientation orientation) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    PaperSetup setup;
    setup.dpi = dpi;
    setup.orientation = orientation;
    writeYearSheetPdf(file, kSheetYear, logs(), session.scribbles(), setup);
    // The QFile is destroyed on return, which flushes and closes it before the caller opens the
    // path.
    return path;
}

QString YearTest::plannerFile(const QString& name, int dpi) {
    const QString path = dir.filePath(name);
    PaperSetup setup;
    setup.dpi = dpi;
    const QByteArray pdf = plannerPdf(kSheetYear, logs(), session.scribbles(), setup);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    return path;
}

}  // namespace tv::test
