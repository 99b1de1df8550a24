// Links and bookmarks added to a PDF that Qt's PDF writer made (it writes neither), through qpdf.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <vector>

namespace tv {

// A rectangle of a page that takes the reader to another page.
struct PdfLink {
    int page = 0;    // the page it lies on, from 0
    QRect area;      // in the device pixels the page was painted in, origin at the page's top-left
    int target = 0;  // the page it leads to, from 0
};

// An entry of the outline (bookmarks), in the order shown; an entry with a parent is listed under
// the nearest entry before it at the parent's level.
struct PdfOutlineEntry {
    QString title;
    int page = 0;
    int level = 0;  // 0: top level, 1: under the entry before it of level 0
};

struct PdfNavigation {
    int dpi = 72;  // the device pixels per inch the areas are given in
    std::vector<PdfLink> links;
    std::vector<PdfOutlineEntry> outline;
};

// The document with the links as link annotations (no border, the target page shown whole) and
// the outline as its bookmarks, opened beside the pages. Each page keeps its content as it was; the
// streams are passed through as Qt compressed them. Throws UserError when the document cannot be
// read or a link names a page it does not have.
QByteArray addPdfNavigation(const QByteArray& pdf, const PdfNavigation& navigation);

}  // namespace tv
