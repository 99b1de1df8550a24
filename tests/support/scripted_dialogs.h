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
    bool printerSetup(QWidget* parent, QPrinter& printer) override;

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
    // Called for the printer dialog; returns whether the user confirmed. Default: cancel.
    std::function<bool(QPrinter&)> onPrinterSetup;

    QStringList messageTexts() const;
};

}  // namespace tv::test
