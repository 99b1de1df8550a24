/*
 * Parses a finished PDF held in memory with qpdf, adds link annotations and a bookmark tree, and
 * writes the result to a new byte array. The entry point collects the page helpers once and hands
 * the same list to addLinks and addOutline, which turn page numbers counted from 0 into page
 * objects by indexing it. Both check a number before they use it and throw UserError, so a bad one
 * ends the call before anything is written. Other standard exceptions, qpdf's own among them,
 * leave as UserError too.
 */
#include "year/pdf_navigation.h"

#include "common/errors.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>

namespace tv {
namespace {

using Object = QPDFObjectHandle;

Object name(const char* text) { return Object::newName(text); }

// A destination that shows the whole of a page.
Object wholePage(const Object& page) { return Object::newArray({page, name("/Fit")}); }

// The rectangle in the page's own units: points from the media box's lower-left corner, y upwards.
Object pdfRect(const PdfLink& link, const Object::Rectangle& media, int dpi) {
    // PDF units are 1/72 inch, so at 300 dpi a pixel is 0.24 units.
    const double k = 72.0 / dpi;
    const QRect& a = link.area;
    // QRect's right() and bottom() name the last pixel inside, hence the + 1 to reach the outer
    // edge. At 300 dpi on a media box from 0,0 to 842,595, an area with left 300, top 100, width
    // 200 and height 50 becomes x 72 to 120 and y 559 to 571.
    return Object::newFromRectangle(Object::Rectangle(media.llx + a.left() * k, media.ury - (a.bottom() + 1) * k,
                                                      media.llx + (a.right() + 1) * k, media.ury - a.top() * k));
}

void addLinks(QPDF& pdf, std::vector<QPDFPageObjectHelper>& pages, const PdfNavigation& navigation) {
    const int count = static_cast<int>(pages.size());
    for (const PdfLink& link : navigation.links) {
        // Checked before the indexing below, which has no bounds check of its own. With 13 pages,
        // 0 to 12 pass; the message adds 1 to show page numbers as a reader counts them.
        if (link.page < 0 || link.page >= count || link.target < 0 || link.target >= count) {
            throw UserError(QStringLiteral("PDF のリンクが %1 ページ目から %2 ページ目を指していますが、文書は %3 ページです。")
                                .arg(link.page + 1)
                                .arg(link.target + 1)
                                .arg(count));
        }
        QPDFPageObjectHelper& page = pages[static_cast<size_t>(link.page)];
        Object pageObject = page.getObjectHandle();
        const Object::Rectangle media = page.getMediaBox().getArrayAsRectangle();
        Object annotation = Object::newDictionary();
        annotation.replaceKey("/Type", name("/Annot"));
        annotation.replaceKey("/Subtype", name("/Link"));
        annotation.replaceKey("/Rect", pdfRect(link, media, navigation.dpi));
        // No frame around the link: the page shows only what was drawn.
        annotation.replaceKey("/Border", Object::newArray({Object::newInteger(0), Object::newInteger(0), Object::newInteger(0)}));
        annotation.replaceKey("/Dest", wholePage(pages[static_cast<size_t>(link.target)].getObjectHandle()));
        annotation.replaceKey("/P", pageObject);
        Object annotations = pageObject.getKey("/Annots");
        // A page without annotations gives a null object here, so it gets a new array; an existing
        // array is kept and extended. The handle refers to the page's own array, so the append
        // below needs no second replaceKey.
        if (!annotations.isArray()) {
            annotations = Object::newArray();
            pageObject.replaceKey("/Annots", annotations);
        }
        annotations.appendItem(pdf.makeIndirectObject(annotation));
    }
}

void addOutline(QPDF& pdf, std::vector<QPDFPageObjectHelper>& pages, const PdfNavigation& navigation) {
    // Without entries the catalog stays as it is, so no empty bookmark panel is asked for.
    if (navigation.outline.empty()) return;
    const int count = static_cast<int>(pages.size());
    Object root = pdf.makeIndirectObject(Object::newDictionary());
    root.replaceKey("/Type", name("/Outlines"));
    // The open parents, by level: the root first.
    std::vector<Object> parents{root};
    // These two run parallel to parents: index i holds the last child and the running count for
    // parents[i]. The three are pushed and popped together. For levels 0, 1, 1 the first entry
    // ends with /Count 2 and the root with 3.
    std::vector<Object> lastChild{Object::newNull()};
    std::vector<int> childCount{0};
    const auto close = [&](size_t level) {
        // A parent's count: its children, all shown (the entries start open).
        while (parents.size() > level + 1) {
            Object parent = parents.back();
            const int n = childCount.back();
            parents.pop_back();
            lastChild.pop_back();
            childCount.pop_back();
            if (n > 0) parent.replaceKey("/Count", Object::newInteger(n));
            // Runs after the pops, so back() is now the enclosing parent. That one already counted
            // the closed entry itself and here gains its descendants. The loop stops with at least
            // the root left, so back() is valid.
            childCount.back() += n;
        }
    };
    for (const PdfOutlineEntry& entry : navigation.outline) {
        if (entry.page < 0 || entry.page >= count) {
            throw UserError(QStringLiteral("PDF のしおり「%1」が %2 ページ目を指していますが、文書は %3 ページです。")
                                .arg(entry.title)
                                .arg(entry.page + 1)
                                .arg(count));
        }
        // A negative level counts as 0, and a level deeper than the open parents allow is pulled
        // up: a first entry of level 2 lands at the top, and a level 3 right after a level 0
        // becomes level 1.
        const size_t level = std::min(static_cast<size_t>(std::max(entry.level, 0)), parents.size() - 1);
        close(level);
        Object parent = parents.back();
        Object item = pdf.makeIndirectObject(Object::newDictionary());
        item.replaceKey("/Title", Object::newUnicodeString(entry.title.toStdString()));
        item.replaceKey("/Parent", parent);
        item.replaceKey("/Dest", wholePage(pages[static_cast<size_t>(entry.page)].getObjectHandle()));
        // A reference into the vector, so it must be finished with before the push_back on
        // lastChild below, which may move the elements.
        Object& previous = lastChild.back();
        if (previous.isNull()) {
            parent.replaceKey("/First", item);
        } else {
            previous.replaceKey("/Next", item);
            item.replaceKey("/Prev", previous);
        }
        parent.replaceKey("/Last", item);
        previous = item;
        ++childCount.back();
        // Each entry is opened as a possible parent; if the next one is not deeper, close()
        // removes it again with a count of 0 and no /Count key.
        parents.push_back(item);
        lastChild.push_back(Object::newNull());
        childCount.push_back(0);
    }
    // Entries still open at the end get their counts only here, so the root's total is complete
    // just after this.
    close(0);
    root.replaceKey("/Count", Object::newInteger(childCount.front()));
    Object catalog = pdf.getRoot();
    catalog.replaceKey("/Outlines", root);
    // Readers open the bookmarks beside the pages.
    catalog.replaceKey("/PageMode", name("/UseOutlines"));
}

}  // namespace

QByteArray addPdfNavigation(const QByteArray& pdfBytes, const PdfNavigation& navigation) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // qpdf reads from this memory without copying it, so pdfBytes has to outlive pdf. The
        // first argument is only the name used in qpdf's messages.
        pdf.processMemoryFile("planner", pdfBytes.constData(), static_cast<size_t>(pdfBytes.size()));
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        addLinks(pdf, pages, navigation);
        addOutline(pdf, pages, navigation);
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        // The pages' streams go out as Qt compressed them: nothing is decoded and compressed again.
        writer.setStreamDataMode(qpdf_s_preserve);
        writer.write();
        // The buffer exists only after write(); its bytes are copied into the result before it is
        // released.
        const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(out->getBuffer()), static_cast<qsizetype>(out->getSize()));
    } catch (const UserError&) {
        // Keeps the messages about wrong page numbers from being wrapped in the general one below.
        throw;
    } catch (const std::exception& e) {
        throw UserError(QStringLiteral("PDF にリンクを加えられません: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

}  // namespace tv
