/*
 * Stands in for the program's dialogs while a ScriptedDialogs object lives: the constructor
 * installs it and the destructor takes it out again. Each override records what it was shown,
 * passes through runOpen, and only then takes a scripted answer, so a dismissed box leaves the
 * answer queues untouched. runOpen and dismissOpen work together through m_loops and the dismissed
 * counter, which is how a box learns that it was closed from inside its own event loop.
 */
#include "support/scripted_dialogs.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>

namespace tv::test {

ScriptedDialogs::ScriptedDialogs() {
    setUnattended(false);
    setDialogs(this);
    // The core's messages take the program's own way to the seam.
    installMessageBoxes();
}

ScriptedDialogs::~ScriptedDialogs() {
    setDialogs(nullptr);
    setMessageHandler({});
    setUnattended(false);
}

bool ScriptedDialogs::runOpen() {
    // Without a script the box counts as answered at once: no loop runs, and openNow and
    // mostOpenAtOnce stay as they are.
    if (whileOpen.empty()) return true;
    std::function<void()> inside = std::move(whileOpen.front());
    // Taken off the queue before it runs, so a box opened by this script gets the next entry and
    // not the same one again.
    whileOpen.pop_front();
    QEventLoop loop;
    m_loops.push_back(&loop);
    mostOpenAtOnce = std::max(mostOpenAtOnce, ++openNow);
    bool closedByDismiss = false;
    // A quit before exec() would have no effect, so the script waits for a zero timer that fires
    // once the loop is running.
    QTimer::singleShot(0, &loop, [&] {
        inside();
        loop.quit();
    });
    const int before = dismissed;
    loop.exec();
    // dismissOpen reaches every loop in m_loops, so any rise during exec() includes this box. With
    // two nested boxes the counter goes from 0 to 2 and both return false.
    closedByDismiss = dismissed != before;
    --openNow;
    m_loops.pop_back();
    return !closedByDismiss;
}

void ScriptedDialogs::dismissOpen() {
    // quit() only marks the loops to end; each entry leaves m_loops later, when its exec() returns
    // in runOpen, so the list does not change during this walk.
    for (QEventLoop* loop : m_loops) {
        ++dismissed;
        loop->quit();
    }
    DialogSeam::dismissOpen();  // real dialogs the program opened itself (settings, print)
}

void ScriptedDialogs::message(QWidget*, MessageIcon icon, const QString& text) {
    messages.emplace_back(icon, text);
    // Noted before runOpen, since a script run there could change the cursor.
    busyCursorAtMessage.push_back(QGuiApplication::overrideCursor() != nullptr);
    runOpen();
}

bool ScriptedDialogs::confirm(QWidget*, const QString& text, DefaultAnswer preset) {
    confirmations << text;
    confirmDefaults.push_back(preset);
    if (!runOpen()) return false;
    if (confirmAnswers.empty()) return false;
    bool a = confirmAnswers.front();
    confirmAnswers.pop_front();
    return a;
}

// An empty optional in the queue is a scripted Cancel: it is used up like an answer, so {nullopt,
// red} cancels the first box and answers red to the second.
template <typename T>
static std::optional<T> takeFront(std::deque<std::optional<T>>& q) {
    if (q.empty()) return std::nullopt;
    if (!q.front().has_value()) {
        q.pop_front();
        return std::nullopt;
    }
    T value = *q.front();
    q.pop_front();
    return value;
}

std::optional<QColor> ScriptedDialogs::chooseColor(QWidget*, const QColor& initial) {
    lastColorInitial = initial;
    if (!runOpen()) return std::nullopt;
    return takeFront(colorAnswers);
}

std::optional<QFont> ScriptedDialogs::chooseFont(QWidget*, const QFont& initial) {
    lastFontInitial = initial;
    if (!runOpen()) return std::nullopt;
    return takeFront(fontAnswers);
}

std::optional<DialogSeam::TextFont> ScriptedDialogs::chooseTextFont(QWidget* parent, const QFont& initial,
                                                                    const QColor& initialColor) {
    lastTextColorInitial = initialColor;
    // chooseFont does the recording and opens the one box; a cancel there leaves textColorAnswers
    // untouched.
    const std::optional<QFont> font = chooseFont(parent, initial);
    if (!font) return std::nullopt;
    QColor color = initialColor;
    if (!textColorAnswers.empty()) {
        color = textColorAnswers.front();
        textColorAnswers.pop_front();
    }
    return TextFont{*font, color};
}

std::optional<QString> ScriptedDialogs::chooseFolder(QWidget*, const QString& start) {
    lastFolderStart = start;
    if (!runOpen()) return std::nullopt;
    return takeFront(folderAnswers);
}

std::optional<QString> ScriptedDialogs::chooseSaveFile(QWidget*, const QString&, const QString& start, const QString&) {
    lastSaveFileStart = start;
    if (!runOpen()) return std::nullopt;
    return takeFront(saveFileAnswers);
}

std::optional<QString> ScriptedDialogs::chooseOpenFile(QWidget*, const QString&, const QString&, const QString&) {
    if (!runOpen()) return std::nullopt;
    return takeFront(openFileAnswers);
}

bool ScriptedDialogs::printerSetup(QWidget*, QPrinter& printer) {
    if (!runOpen()) return false;
    // The handler runs after the box has closed, and not at all when it was dismissed.
    return onPrinterSetup ? onPrinterSetup(printer) : false;
}

QStringList ScriptedDialogs::messageTexts() const {
    QStringList out;
    for (const auto& m : messages) out << m.second;
    return out;
}

}  // namespace tv::test
