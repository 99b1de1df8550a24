// The baseline of the start-up benchmark: a minimal Qt Widgets program, a main window with a tool
// bar, a status bar and a label, of the size the program's window has in the benchmark.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    QToolBar* bar = window.addToolBar(QStringLiteral("tools"));
    for (const char* name : {"Close", "Print", "Previous", "Next", "Month", "Settings", "Scribble"})
        bar->addAction(QString::fromLatin1(name));
    window.setCentralWidget(new QLabel(QStringLiteral("May 2024")));
    window.statusBar()->showMessage(QStringLiteral("ready"));
    window.resize(1920, 1080 + 27 + 19);
    window.show();
    return QApplication::exec();
}
