// The one way core code tells the user something: a message box in the program, a record in tests.
#pragma once

#include <QString>
#include <functional>

namespace tv {

enum class MessageIcon { None, Information, Warning, Error, Question };

// Shows a message with an OK button. The program installs a message box; the default writes to stderr.
void showMessage(MessageIcon icon, const QString& text);

using MessageHandler = std::function<void(MessageIcon, const QString&)>;
// Installs a handler and returns the previous one (tests restore it).
MessageHandler setMessageHandler(MessageHandler handler);

}  // namespace tv
