#include "support/scripted_dialogs.h"

#include <QGuiApplication>

namespace tv::test {

ScriptedDialogs::ScriptedDialogs() {
    setDialogs(this);
    setMessageHandler([this](MessageIcon icon, const QString& text) { message(nullptr, icon, text); });
}

ScriptedDialogs::~ScriptedDialogs() {
    setDialogs(nullptr);
    setMessageHandler({});
}

void ScriptedDialogs::message(QWidget*, MessageIcon icon, const QString& text) {
    messages.emplace_back(icon, text);
    busyCursorAtMessage.push_back(QGuiApplication::overrideCursor() != nullptr);
}

bool ScriptedDialogs::confirm(QWidget*, const QString& text, DefaultAnswer preset) {
    confirmations << text;
    confirmDefaults.push_back(preset);
    if (confirmAnswers.empty()) return false;
    bool a = confirmAnswers.front();
    confirmAnswers.pop_front();
    return a;
}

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
    return takeFront(colorAnswers);
}

std::optional<QFont> ScriptedDialogs::chooseFont(QWidget*, const QFont& initial) {
    lastFontInitial = initial;
    return takeFront(fontAnswers);
}

std::optional<DialogSeam::TextFont> ScriptedDialogs::chooseTextFont(QWidget* parent, const QFont& initial,
                                                                    const QColor& initialColor) {
    lastTextColorInitial = initialColor;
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
    return takeFront(folderAnswers);
}

bool ScriptedDialogs::printerSetup(QWidget*, QPrinter& printer) {
    return onPrinterSetup ? onPrinterSetup(printer) : false;
}

QStringList ScriptedDialogs::messageTexts() const {
    QStringList out;
    for (const auto& m : messages) out << m.second;
    return out;
}

}  // namespace tv::test
