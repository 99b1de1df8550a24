// One handler at a time: while a handler runs (also while it waits in a modal dialog's own event
// loop), work that arrives from the event loop (a timer, a signal, a resize, another month change)
// waits and runs, in order, once the last handler has ended.
#pragma once

#include <QObject>
#include <functional>

namespace tv {

class HandlerScope {
public:
    HandlerScope();
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

    // True while any scope is open.
    static bool active();
    // Runs `work` inside a scope of its own now when no handler is in progress; otherwise keeps it
    // and runs it from the event loop once the last scope has closed. Work kept for `context` is
    // dropped when `context` is destroyed first.
    static void run(QObject* context, std::function<void()> work);
    // Keeps `work` for later even when no handler is in progress (it runs from the event loop).
    static void later(QObject* context, std::function<void()> work);
    // How many pieces of work wait.
    static size_t waiting();
};

}  // namespace tv
