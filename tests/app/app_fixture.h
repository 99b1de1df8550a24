// A program folder in a temporary directory with its settings file and data folder, and the real
// windows of the program started on it.
#pragma once

#include "app/app_windows.h"
#include "app/page_view.h"
#include "palette/tool.h"
#include "support/scripted_dialogs.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tv::test {

// Runs the event loop until `done` holds or `ms` pass; whether it held.
bool waitFor(const std::function<bool()>& done, int ms = 5000);

class AppFixture : public ::testing::Test {
protected:
    AppFixture();
    ~AppFixture() override;

    QString programFile() const { return m_dir.filePath(QStringLiteral("tovimarelsky")); }
    QString iniPath() const { return m_dir.filePath(QStringLiteral("tovimarelsky.ini")); }
    QString dataFolder() const { return m_dir.filePath(QStringLiteral("calendar")) + QLatin1Char('/'); }
    QString monthFile(int year, int month) const;
    // XDG_STATE_HOME while the fixture lives (rescue files go below it).
    QString stateFolder() const { return m_dir.filePath(QStringLiteral("state")); }

    // The settings file: a picture of pictureW x pictureH pixels, the default style, plus `extra` lines
    // of the Style section.
    void writeSettings(int pictureW, int pictureH, const QStringList& extraStyle = {});
    void writeFile(const QString& path, const QByteArray& bytes);
    QByteArray readFile(const QString& path) const;

    // Starts the windows; today is fixed so the month shown is known.
    void start(QDate today = QDate(2002, 12, 10));
    // The same, with the background save waiting `delayMs` after the log's last change.
    void startWithDelay(int delayMs);
    void stop();  // closes the main window and destroys the windows, as the program's end does

    TCalForm& form() { return m_windows->main(); }
    PageView& page() { return *form().mainImg(); }
    QImage pageImage() { page().surface().flush(); return page().bitmap().copy(); }
    void scribbleOn();   // a right click on the picture
    void click(int x, int y, Qt::MouseButton button = Qt::LeftButton);
    void drag(QPoint from, QPoint to, int steps = 4);
    std::vector<std::string> logLines() const;
    // The lines after the header.
    std::vector<std::string> objectLines() const;
    void setTool(Tool tool);
    // Runs `work` as the window's events run its handlers: inside a handler scope of its own.
    void handle(const std::function<void()>& work);

    QTemporaryDir m_dir;
    QByteArray m_savedStateHome;
    ScriptedDialogs dialogs;
    std::unique_ptr<AppWindows> m_windows;
};

}  // namespace tv::test
