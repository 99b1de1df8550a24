// A bound scribble log, recorded messages, a temporary folder and page images for the log tests.
#pragma once

#include "scribble/gml.h"
#include "support/scripted_dialogs.h"
#include "surface/bitmap.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace tv::test {

// The lines of an empty log: its title, the format mark and the first object mark.
inline const ScribbleLines kHeader = {kLogTitle, "#2", "!!"};

// A file of the scribble test data.
inline QString fixture(const char* name) { return QStringLiteral(TV_SOURCE_DIR "/tests/data/scribble/") + name; }

class ScribbleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        AttachScribbleLog(store);
        ResetScribbleLog();
        for (auto& p : gml().StampPictures) p = QImage();
        for (auto& m : gml().StampMasks) m = QImage();
    }
    void TearDown() override { DetachScribbleLog(); }

    // Replaces the log by lines given one per '\n'.
    void setLog(std::string_view text) {
        store.clear();
        size_t start = 0;
        for (size_t pos = text.find('\n'); pos != std::string_view::npos; pos = text.find('\n', start)) {
            store.emplace_back(text.substr(start, pos - start));
            start = pos + 1;
        }
        if (start < text.size()) store.emplace_back(text.substr(start));
    }

    // The header followed by the given object lines.
    void setObjects(std::string_view objects) {
        setLog(std::string(kLogTitle) + "\n#2\n!!\n" + std::string(objects));
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    static QByteArray readBytes(const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }
    static void writeBytes(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    ScribbleLines store;
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
};

// Replays the log onto a fresh white page of the given size; the eraser copies from `clean`.
inline QImage replayOnto(int width, int height, int xOffset = 0, int yOffset = 0, int pageW = -1, int pageH = -1,
                         const CleanPage* clean = nullptr) {
    QImage image = makeSurfaceImage(width, height);
    Surface surface(&image);
    ReplayScribbleLog(surface, xOffset, yOffset, pageW < 0 ? width : pageW, pageH < 0 ? height : pageH, clean);
    surface.flush();
    return image;
}

inline QRgb rgbAt(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }
inline constexpr QRgb kWhite = 0xFFFFFF;
inline constexpr QRgb kBlack = 0x000000;
inline constexpr QRgb kRed = 0xFF0000;
inline constexpr QRgb kBlue = 0x0000FF;

// Whether the pixel or one of its eight neighbours has the colour.
inline bool colourNear(const QImage& image, int x, int y, QRgb colour) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.valid(x + dx, y + dy) && rgbAt(image, x + dx, y + dy) == colour) return true;
    return false;
}

// Number of pixels that are not white.
inline int inkCount(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (rgbAt(image, x, y) != kWhite) ++n;
    return n;
}

}  // namespace tv::test
