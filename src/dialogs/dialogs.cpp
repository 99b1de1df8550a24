/*
 * Shows the program's modal dialogs in two layers: Dialogs decides whether anything may be asked,
 * and the DialogSeam in use does the showing. A Dialogs call first looks at g_unattended; when it
 * is off, the call opens a HandlerScope, runs the seam's dialog and, for questions, reads the flag
 * again, since it can change while the dialog is up. setUnattended turns the flag on and closes
 * what is open, so the waiting calls come back as cancelled. Core messages arrive here once
 * installMessageBoxes has run, and caught errors through reportError.
 */
#include "dialogs/dialogs.h"

#include "common/errors.h"
#include "dialogs/handler_scope.h"
#include "dialogs/text_font_dialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <cstdio>

namespace tv {
namespace {
DialogSeam g_realDialogs;
DialogSeam* g_seam = nullptr;
Dialogs g_dialogs;
bool g_unattended = false;

// What an unattended program would have shown.
void toStandardError(const QString& text) {
    QString line = text;
    // The pair goes first: replacing '\r' alone before it would leave the '\n' behind to break the
    // line.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
    std::fprintf(stderr, "%s: %s\n", qPrintable(applicationTitle()), qPrintable(line));
    std::fflush(stderr);
}

}  // namespace

QString applicationTitle() { return QStringLiteral("ふわりもこぺったろぉ"); }

void DialogSeam::message(QWidget* parent, MessageIcon icon, const QString& text) {
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
    case MessageIcon::None: qicon = QMessageBox::NoIcon; break;
    case MessageIcon::Information: qicon = QMessageBox::Information; break;
    case MessageIcon::Warning: qicon = QMessageBox::Warning; break;
    case MessageIcon::Error: qicon = QMessageBox::Critical; break;
    case MessageIcon::Question: qicon = QMessageBox::Question; break;
    }
    QString shown = text;
    // In the other order each "\r\n" would turn into two line feeds and show an empty line.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(qicon, applicationTitle(), shown, QMessageBox::Ok, parent);
    box.exec();
}

bool DialogSeam::confirm(QWidget* parent, const QString& text, DefaultAnswer preset) {
    QMessageBox box(QMessageBox::Question, applicationTitle(), text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(preset == DefaultAnswer::No ? QMessageBox::No : QMessageBox::Yes);
    // A box closed by dismissOpen through reject() gives a result other than Yes, so it counts as
    // No.
    return box.exec() == QMessageBox::Yes;
}

std::optional<QColor> DialogSeam::chooseColor(QWidget* parent, const QColor& initial) {
    QColor c = QColorDialog::getColor(initial, parent);
    // An invalid colour is how QColorDialog reports Cancel.
    if (!c.isValid()) return std::nullopt;
    return c;
}

std::optional<QFont> DialogSeam::chooseFont(QWidget* parent, const QFont& initial) {
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, initial, parent);
    // On Cancel getFont hands back the initial font, so only ok tells a cancelled dialog from one
    // confirmed unchanged.
    if (!ok) return std::nullopt;
    return f;
}

std::optional<DialogSeam::TextFont> DialogSeam::chooseTextFont(QWidget* parent, const QFont& initial,
                                                               const QColor& initialColor) {
    TextFontDialog dialog(initial, initialColor, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return TextFont{dialog.chosenFont(), dialog.chosenColor()};
}

std::unique_ptr<QFileDialog> makeFolderDialog(QWidget* parent, const QString& start) {
    auto dialog = std::make_unique<QFileDialog>(parent, QString(), start);
    // Qt's own dialog, the same on every desktop: the native ones cannot be told to leave out
    // the button that creates a folder.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, false);  // the files help to recognise a folder
    dialog->setOption(QFileDialog::ReadOnly);              // no new folder, rename or delete
    // The button exists only among the widgets of Qt's own dialog, so this comes after the native
    // one is turned off. The object name is internal to Qt, hence the null test.
    if (auto* newFolder = dialog->findChild<QWidget*>(QStringLiteral("newFolderButton"))) newFolder->hide();
    return dialog;
}

std::optional<QString> DialogSeam::chooseFolder(QWidget* parent, const QString& start) {
    const std::unique_ptr<QFileDialog> dialog = makeFolderDialog(parent, start);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
    QString dir = dialog->selectedFiles().constFirst();
    if (dir.isEmpty()) return std::nullopt;
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
    return dir;
}

std::optional<QString> DialogSeam::chooseSaveFile(QWidget* parent, const QString& caption, const QString& start,
                                                  const QString& filter) {
    const QString file = QFileDialog::getSaveFileName(parent, caption, start, filter);
    // The static file dialogs return an empty name on Cancel.
    if (file.isEmpty()) return std::nullopt;
    return file;
}

std::optional<QString> DialogSeam::chooseOpenFile(QWidget* parent, const QString& caption, const QString& start,
                                                  const QString& filter) {
    const QString file = QFileDialog::getOpenFileName(parent, caption, start, filter);
    if (file.isEmpty()) return std::nullopt;
    return file;
}

bool DialogSeam::printerSetup(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// Closing a dialog here only ends its event loop; the exec() that waits on it returns to its
// caller after control has gone back there. The guard limits the loop to 64 rounds, so a window
// that keeps becoming modal again cannot hang the program.
void DialogSeam::dismissOpen() {
    // The innermost first: each one closed hands the modality back to the one under it.
    for (int guard = 0; guard < 64; ++guard) {
        QWidget* open = QApplication::activeModalWidget();
        if (!open) break;
        if (auto* dialog = qobject_cast<QDialog*>(open)) dialog->reject();
        else open->close();
        // A window may refuse to close; hiding it takes it out of the modal stack, so the next
        // round reaches the one under it.
        if (QApplication::activeModalWidget() == open) open->hide();
    }
}

// The seam is looked up at each call, so one installed later by setDialogs serves the very next
// question.
DialogSeam& dialogSeam() { return g_seam ? *g_seam : g_realDialogs; }
Dialogs& dialogs() { return g_dialogs; }
void setDialogs(DialogSeam* seam) { g_seam = seam; }

void setUnattended(bool on) {
    const bool was = g_unattended;
    g_unattended = on;
    // The flag is set before the dialogs close, so the calls waiting on them find it on when they
    // resume. Setting it on a second time closes nothing.
    if (on && !was) dialogSeam().dismissOpen();
}

bool unattended() { return g_unattended; }

void Dialogs::message(QWidget* parent, MessageIcon icon, const QString& text) {
    if (g_unattended) return toStandardError(text);
    HandlerScope scope;
    dialogSeam().message(parent, icon, text);
}

bool Dialogs::confirm(QWidget* parent, const QString& text, DefaultAnswer preset) {
    if (g_unattended) {
        toStandardError(text);
        return false;
    }
    HandlerScope scope;
    // The left side runs first, so the flag is read after the box has closed: a Yes given while
    // the program became unattended still returns false.
    return dialogSeam().confirm(parent, text, preset) && !g_unattended;
}

namespace {

// A common dialog: none while unattended; one closed because the program was asked to end meanwhile
// counts as cancelled, whatever it held.
template <typename Ask>
auto chooseAttended(Ask&& ask) -> decltype(ask()) {
    // The declared return type, ask()'s own optional, is what lets std::nullopt and the chosen
    // value both be returned; plain auto could not deduce one type from them.
    if (g_unattended) return std::nullopt;
    HandlerScope scope;
    auto chosen = ask();
    // The dialog's event loop can run setUnattended, so the test before the dialog does not cover
    // this point.
    if (g_unattended) return std::nullopt;
    return chosen;
}

}  // namespace

// The lambda finds the seam only when chooseAttended runs it, which is before this call returns,
// so capturing the arguments by reference is sound. The other choose functions work the same way.
std::optional<QColor> Dialogs::chooseColor(QWidget* parent, const QColor& initial) {
    return chooseAttended([&] { return dialogSeam().chooseColor(parent, initial); });
}

std::optional<QFont> Dialogs::chooseFont(QWidget* parent, const QFont& initial) {
    return chooseAttended([&] { return dialogSeam().chooseFont(parent, initial); });
}

std::optional<DialogSeam::TextFont> Dialogs::chooseTextFont(QWidget* parent, const QFont& initial,
                                                            const QColor& initialColor) {
    return chooseAttended([&] { return dialogSeam().chooseTextFont(parent, initial, initialColor); });
}

std::optional<QString> Dialogs::chooseFolder(QWidget* parent, const QString& start) {
    return chooseAttended([&] { return dialogSeam().chooseFolder(parent, start); });
}

std::optional<QString> Dialogs::chooseSaveFile(QWidget* parent, const QString& caption, const QString& start,
                                               const QString& filter) {
    return chooseAttended([&] { return dialogSeam().chooseSaveFile(parent, caption, start, filter); });
}

std::optional<QString> Dialogs::chooseOpenFile(QWidget* parent, const QString& caption, const QString& start,
                                               const QString& filter) {
    return chooseAttended([&] { return dialogSeam().chooseOpenFile(parent, caption, start, filter); });
}

// Has the two flag tests of chooseAttended written out, because a bool cannot take its
// std::nullopt.
bool Dialogs::printerSetup(QWidget* parent, QPrinter& printer) {
    if (g_unattended) return false;
    HandlerScope scope;
    return dialogSeam().printerSetup(parent, printer) && !g_unattended;
}

void installMessageBoxes() {
    setMessageHandler([](MessageIcon icon, const QString& text) {
        // The active window is looked up for each message; when there is none, the box opens
        // without a parent.
        dialogs().message(QApplication::activeWindow(), icon, text);
    });
}

void reportError(const std::exception& error) {
    QString text;
    // UserError keeps its text as a QString, while its what() is UTF-8, which fromLocal8Bit would
    // misread under another local encoding. Other exceptions offer only what().
    if (auto* user = dynamic_cast<const UserError*>(&error)) text = user->message();
    else text = QString::fromLocal8Bit(error.what());
    dialogs().message(QApplication::activeWindow(), MessageIcon::Error, text);
}

}  // namespace tv
