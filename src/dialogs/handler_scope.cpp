#include "dialogs/handler_scope.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <deque>

namespace tv {
namespace {

struct Waiting {
    QPointer<QObject> context;
    std::function<void()> work;
};

struct ScopeState {
    int depth = 0;
    bool drainPosted = false;
    std::deque<Waiting> queue;
};

ScopeState& state() {
    static ScopeState s;
    return s;
}

void drain();

// The waiting work runs from the event loop, never inside the handler whose end released it.
void postDrain() {
    ScopeState& s = state();
    if (s.drainPosted || s.queue.empty() || !QCoreApplication::instance()) return;
    s.drainPosted = true;
    QTimer::singleShot(0, QCoreApplication::instance(), drain);
}

void drain() {
    ScopeState& s = state();
    s.drainPosted = false;
    // Each piece runs to its end before the next; one that opens a dialog makes the rest wait again.
    while (s.depth == 0 && !s.queue.empty()) {
        Waiting next = std::move(s.queue.front());
        s.queue.pop_front();
        if (next.context.isNull()) continue;
        HandlerScope scope;
        next.work();
    }
}

}  // namespace

HandlerScope::HandlerScope() { ++state().depth; }

HandlerScope::~HandlerScope() {
    if (--state().depth == 0) postDrain();
}

bool HandlerScope::active() { return state().depth > 0; }

void HandlerScope::run(QObject* context, std::function<void()> work) {
    if (!active() && state().queue.empty()) {
        HandlerScope scope;
        work();
        return;
    }
    later(context, std::move(work));
}

void HandlerScope::later(QObject* context, std::function<void()> work) {
    state().queue.push_back(Waiting{context, std::move(work)});
    if (!active()) postDrain();
}

size_t HandlerScope::waiting() { return state().queue.size(); }

}  // namespace tv
