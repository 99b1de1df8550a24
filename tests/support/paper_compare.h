// Paper against picture: pages written as PDF are rendered back with pdftoppm at the print
// resolution and compared with what the picture surface draws at that resolution.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <vector>

namespace tv::test {

// A page of a PDF rendered by poppler (pdftocairo) at the print resolution, twice: without
// antialiasing, where each pixel shows what covers its centre (the rule the picture surface draws
// shapes by), and with it, as viewers show text (and as the picture surface draws text).
struct PaperPicture {
    QImage sharp;
    QImage smooth;
};
// Every page of the PDF; empty when the renderer fails.
std::vector<PaperPicture> renderPdfPages(const QString& pdfFile, int dpi);

// The text pdftotext finds in a PDF (all pages, reading order).
QString pdfText(const QString& pdfFile);

// The lines pdffonts prints for a PDF's fonts (after its two header lines).
QStringList pdfFonts(const QString& pdfFile);

// How far a page on paper may differ from the picture of the same page.
//
// A picture surface decides every pixel wholly, by whether the pixel's centre lies in a shape; a PDF
// viewer covers pixels partly along the edges of the same vector shapes and glyphs and blends the
// colours there. The two can therefore disagree about an edge by up to one pixel, and an edge pixel
// of the rendered PDF can hold any mixture of the colours meeting there. So a pixel matches when its
// colour on paper lies within the range (channel by channel, widened by `slack`) of the picture's
// colours in the 3 x 3 pixels around it, and its picture colour lies within the range of the paper's
// 3 x 3 pixels around it, in either of the two renderings. Gaps and joints narrower than a pixel (as in the wedge where two strokes
// meet at a sharp angle) may close or open differently in the two: mismatches in specks of at most
// `kPaperSpeck` connected pixels are let pass. Anything
// drawn on one side only, moved by two pixels or more, or in another colour breaks the rule along
// the element, in a run of connected pixels far longer than a speck.
struct PaperMismatch {
    int count = 0;       // pixels that do not match, specks left out
    QPoint first{-1, -1};
};
inline constexpr int kPaperSlack = 24;  // out of 255: rounding of blends and of the text's gamma
inline constexpr int kPaperSpeck = 8;
PaperMismatch comparePaper(const QImage& picture, const PaperPicture& paper, int slack = kPaperSlack);

// Keeps the pictures of a failed comparison and a map of the pixels that do not match (red) as
// <name>-picture.png, <name>-paper.png (the sharp rendering) and <name>-mismatch.png in the system's temporary folder,
// under tv-paper-mismatch/; returns that folder.
QString keepMismatch(const QString& name, const QImage& picture, const PaperPicture& paper, int slack = kPaperSlack);

}  // namespace tv::test
