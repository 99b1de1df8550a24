/*
 * Keeps one replaceable handler: showMessage passes each text to it, or prints to stderr in the
 * local 8-bit encoding as long as the handler is empty.
 */
#include "common/messages.h"

#include <cstdio>

namespace tv {
namespace {
MessageHandler& handler() {
    static MessageHandler h;
    return h;
}
}  // namespace

void showMessage(MessageIcon icon, const QString& text) {
    if (handler()) {
        handler()(icon, text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

MessageHandler setMessageHandler(MessageHandler h) {
    MessageHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

}  // namespace tv
