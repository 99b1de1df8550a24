// Every modal question the program asks (message boxes and the platform's common dialogs) goes
// through one object, so tests can answer them without a person at the screen.
#pragma once

#include "common/messages.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <exception>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;
class QPrinter;

namespace tv {

// The answer a question's Enter key gives.
enum class DefaultAnswer { Yes, No };

class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    // A message box with an OK button and the application's title.
    virtual void message(QWidget* parent, MessageIcon icon, const QString& text);
    // A question with Yes and No; true only for Yes.
    virtual bool confirm(QWidget* parent, const QString& text, DefaultAnswer preset = DefaultAnswer::Yes);
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial);
    virtual std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial);
    // The text tool's font dialog, which also offers the colour of the text.
    struct TextFont {
        QFont font;
        QColor color;
    };
    virtual std::optional<TextFont> chooseTextFont(QWidget* parent, const QFont& initial, const QColor& initialColor);
    virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& start);
    // The platform's dialog that names a file to write (it asks before an existing file is replaced).
    virtual std::optional<QString> chooseSaveFile(QWidget* parent, const QString& caption, const QString& start,
                                                  const QString& filter);
    // The platform's dialog that names an existing file to read.
    virtual std::optional<QString> chooseOpenFile(QWidget* parent, const QString& caption, const QString& start,
                                                  const QString& filter);
    // The platform's printer dialog; true when the user confirms it.
    virtual bool printerSetup(QWidget* parent, QPrinter& printer);
    // Closes every modal dialog and message box that is open, as Cancel or No would close it.
    virtual void dismissOpen();
};

// How the program asks: every question and message goes through here to the seam in use. Each one
// is a handler scope (work arriving meanwhile waits, see HandlerScope). Once the program ends
// unattended nothing is shown any more: messages go to standard error and every question is
// answered No or Cancel.
class Dialogs {
public:
    void message(QWidget* parent, MessageIcon icon, const QString& text);
    bool confirm(QWidget* parent, const QString& text, DefaultAnswer preset = DefaultAnswer::Yes);
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial);
    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial);
    std::optional<DialogSeam::TextFont> chooseTextFont(QWidget* parent, const QFont& initial, const QColor& initialColor);
    std::optional<QString> chooseFolder(QWidget* parent, const QString& start);
    std::optional<QString> chooseSaveFile(QWidget* parent, const QString& caption, const QString& start,
                                          const QString& filter);
    std::optional<QString> chooseOpenFile(QWidget* parent, const QString& caption, const QString& start,
                                          const QString& filter);
    bool printerSetup(QWidget* parent, QPrinter& printer);
};

// The folder selection dialog that chooseFolder shows, starting at `start`: it lists the folders and
// the files in them (a file cannot be chosen) and offers no way to create, rename or delete anything.
std::unique_ptr<QFileDialog> makeFolderDialog(QWidget* parent, const QString& start);

// How the program asks; the seam in use shows it.
Dialogs& dialogs();
// The seam in use: the program uses the real dialogs, tests install their own.
DialogSeam& dialogSeam();
// Installs `seam` (not owned; nullptr restores the real dialogs).
void setDialogs(DialogSeam* seam);

// Nobody may be there to answer any more (a signal asked the program to end): the dialogs open now
// are closed as Cancel or No, and none is shown from here on. False again only for tests.
void setUnattended(bool unattended);
bool unattended();

// Routes the core's messages (tv::showMessage) to the message boxes of the seam.
void installMessageBoxes();

// The general error report: an event handler that met an error ends and the user sees what happened.
void reportError(const std::exception& error);

// The application's title, used as the caption of message boxes.
QString applicationTitle();

}  // namespace tv
