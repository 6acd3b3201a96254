/*
 * Decides whether the user may leave editors: it asks once about unsaved changes, then discards or
 * saves each one. A GuardState flag held per Services object marks the question as open. A second
 * guard raised during the question answers false instead of asking again.
 */
#include "controllers/unsaved_guard.h"

#include "services/questions.h"
#include "services/services.h"

namespace {

struct GuardState {
    bool asking = false;
};

// Marks the question open for as long as it is, whatever becomes of the waiting operation.
struct Asking {
    GuardState *state;
    explicit Asking(GuardState &s) : state(&s) { s.asking = true; }
    ~Asking() { state->asking = false; }
};

GuardState &state()
{
    // local creates the state on first use; asking() uses find, so it never creates it.
    return Services::to("UnsavedGuard").local<GuardState>();
}

} // namespace

bool UnsavedGuard::asking()
{
    Services *services = Services::current();
    auto *s = services ? services->find<GuardState>() : nullptr;
    return s && s->asking;
}

QCoro::Task<bool> UnsavedGuard::mayLeave(QList<QPointer<Controller>> editors)
{
    if (asking())
        co_return false;
    // Gone and unchanged editors are dropped, so no question appears when nothing is unsaved.
    editors.removeIf([](const QPointer<Controller> &c) { return !c || !c->hasUnsavedChanges(); });
    if (editors.isEmpty())
        co_return true;

    Questions::Unsaved answer = Questions::Unsaved::cancel;
    {
        Asking open(state());
        answer = co_await Questions::to().askUnsaved();
    }

    switch (answer) {
    case Questions::Unsaved::cancel:
        co_return false;
    case Questions::Unsaved::discard:
        // Editors may be destroyed while the question is open, hence the null check.
        for (const QPointer<Controller> &editor : editors)
            if (editor)
                editor->discardChanges();
        co_return true;
    case Questions::Unsaved::save:
        break;
    }
    for (const QPointer<Controller> &editor : editors) {
        // An earlier save may have made this editor clean or destroyed it.
        if (!editor || !editor->hasUnsavedChanges())
            continue;
        const bool saved = co_await editor->saveChanges();
        // Stops at the first refused or failed save; editors saved before it stay saved.
        if (!saved)
            co_return false;
    }
    co_return true;
}

QCoro::Task<bool> UnsavedGuard::mayLeave(Controller *editor)
{
    QList<QPointer<Controller>> one;
    one << QPointer<Controller>(editor);
    const bool free = co_await mayLeave(one);
    co_return free;
}

QCoro::Task<bool> UnsavedGuard::mayLeaveAll()
{
    // Covers every live controller, oldest first.
    const bool free = co_await mayLeave(Controller::live());
    co_return free;
}
