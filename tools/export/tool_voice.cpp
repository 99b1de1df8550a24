// The export tool's messages on standard error.
#include "tool_voice.h"

#include "common/messages.h"

#include <QRegularExpression>
#include <cstdio>

namespace tv::exporter {

void printError(const QString& text) {
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    const QByteArray line =
        (QStringLiteral("tovimarelsky-export: ") + text.trimmed().replace(lineBreaks, QStringLiteral(" "))).toUtf8() +
        '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

void sendCoreMessagesToStandardError() {
    setMessageHandler([](MessageIcon, const QString& text) { printError(text); });
    // Qt's own notes about the environment (a runtime folder not set, a font not found) are in
    // another language and tell the user nothing about the pages: only its errors are passed on.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) printError(text);
    });
}

}  // namespace tv::exporter
