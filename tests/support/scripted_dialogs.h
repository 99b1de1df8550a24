// A dialog seam for tests: records every message and answers questions and common dialogs from queues.
#pragma once

#include "dialogs/dialogs.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace tv::test {

class ScriptedDialogs : public DialogSeam {
public:
    ScriptedDialogs();   // installs itself and routes core messages to itself
    ~ScriptedDialogs() override;  // restores the real dialogs

    void message(QWidget* parent, MessageIcon icon, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text, DefaultAnswer preset = DefaultAnswer::Yes) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override;
    // Answered from fontAnswers; the colour from textColorAnswers, or the starting colour.
    std::optional<TextFont> chooseTextFont(QWidget* parent, const QFont& initial, const QColor& initialColor) override;
    std::optional<QString> chooseFolder(QWidget* parent, const QString& start) override;
    std::optional<QString> chooseSaveFile(QWidget* parent, const QString& caption, const QString& start,
                                          const QString& filter) override;
    std::optional<QString> chooseOpenFile(QWidget* parent, const QString& caption, const QString& start,
                                          const QString& filter) override;
    bool printerSetup(QWidget* parent, QPrinter& printer) override;
    void dismissOpen() override;

    // While this queue holds something, each message, question or common dialog runs an event loop of
    // its own as the real ones do: the front of the queue is taken and runs inside that loop right
    // after the box opens; the box then closes with the answer it would have given (or as Cancel/No
    // when it was dismissed meanwhile).
    std::deque<std::function<void()>> whileOpen;
    int openNow = 0;         // boxes open at this moment
    int mostOpenAtOnce = 0;  // the most boxes open one inside the other
    int dismissed = 0;       // boxes closed by dismissOpen

    // What was shown, in order.
    std::vector<std::pair<MessageIcon, QString>> messages;
    // For each message: whether the application's busy (override) cursor was still showing over it.
    std::vector<bool> busyCursorAtMessage;
    QStringList confirmations;
    std::vector<DefaultAnswer> confirmDefaults;  // the preset answer of each question, in order
    QColor lastColorInitial;
    QFont lastFontInitial;
    QColor lastTextColorInitial;
    QString lastFolderStart;

    // Answers, taken from the front; an empty queue answers No / Cancel.
    std::deque<bool> confirmAnswers;
    std::deque<std::optional<QColor>> colorAnswers;
    std::deque<std::optional<QFont>> fontAnswers;
    std::deque<QColor> textColorAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    std::deque<std::optional<QString>> saveFileAnswers;
    QString lastSaveFileStart;
    std::deque<std::optional<QString>> openFileAnswers;
    // Called for the printer dialog; returns whether the user confirmed. Default: cancel.
    std::function<bool(QPrinter&)> onPrinterSetup;

    QStringList messageTexts() const;

private:
    // Runs `whileOpen`'s front inside an event loop of the box's own; false when the box was dismissed.
    bool runOpen();
    std::vector<class QEventLoop*> m_loops;
};

}  // namespace tv::test
