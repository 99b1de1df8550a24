// A full scribble log (1023 objects of every kind) described once in page fractions, written into
// the log through the log's own operations, and the same objects prepared in pixels for drawing
// them with plain QPainter calls as the floor the replay is measured against.
#pragma once

#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <vector>

class QPainter;

namespace tv::bench {

struct SceneObject {
    char kind = 'A';              // 'A' pen .. 'I' eraser, as in the log
    int colour = 0;               // COLORREF
    int width = 1;                // pen width
    std::vector<QPoint> points;   // absolute positions in 1e-8 of the page's width and height
    int stamp = 0;                // 'H'
    int fontSize = 9;             // 'B'
    bool bold = false, italic = false, underline = false;
    QString face, text;           // 'B'
};

// 1023 objects: pen strokes of 50 points, eraser strokes of 50 points, lines, boxes, filled boxes,
// circles, filled circles, texts and stamps, mixed; the same every run.
const std::vector<SceneObject>& fullScene();
// 1023 pen strokes of 50 points each, width 3, wandering as the full scene's strokes do.
const std::vector<SceneObject>& penScene();

// Resets the bound log and appends every object of the scene (AddLogLine / EndScribbleObject).
void writeLog(const std::vector<SceneObject>& scene);
inline void writeFullLog() { writeLog(fullScene()); }
// The data file of a scene's log, as SaveScribbleLog writes it.
QByteArray logBytes(const std::vector<SceneObject>& scene);
inline QByteArray fullLogBytes() { return logBytes(fullScene()); }

// The scene in pixels of a page of w x h, with pens, brushes and fonts made beforehand.
struct PreparedObject {
    char kind;
    QPen pen;
    QBrush brush;
    std::vector<QPoint> pixels;   // pen/eraser points; two corners for shapes and lines; one for texts/stamps
    QRect box;                    // shapes: the covered rectangle; stamps: the target rectangle
    int fontIndex = -1;
    QColor textColour;
    QString text;
    int stamp = 0;
};
struct PreparedScene {
    std::vector<PreparedObject> objects;
    std::vector<QFont> fonts;
    std::vector<int> ascents;
    int eraserW = 0, eraserH = 0;
};
PreparedScene prepareScene(int w, int h, const QImage& fontDevice);

// Draws the prepared objects straight onto `target` with QPainter (antialiasing off): polylines,
// rectangles, ellipses, texts, stamps through their masks, eraser squares copied from `page`.
void drawPrepared(QImage& target, const PreparedScene& scene, const QImage& page,
                  const std::array<QImage, 6>& stamps, const std::array<QImage, 6>& masks);

}  // namespace tv::bench
