/*
 * Finds the Questions registered on the current Services. When none is registered, it falls back
 * to a NoQuestions made once per Services as local state, which answers cancel to every
 * unsaved-changes question and false to every deletion.
 */
#include "services/questions.h"

#include "services/services.h"

namespace {

// Stands in while no questions are set: nothing is dropped and nothing deleted.
class NoQuestions final : public Questions {
public:
    QCoro::Task<Unsaved> askUnsaved() override { co_return Unsaved::cancel; }
    QCoro::Task<bool> confirmDelete(QString) override { co_return false; }
};

} // namespace

Questions &Questions::to()
{
    Services &services = Services::to("Questions");
    if (services.questions)
        return *services.questions;
    return services.local<NoQuestions>();
}

// Returns only a registered instance, never the fallback, so callers can tell whether a real one
// is set.
Questions *Questions::current()
{
    Services *services = Services::current();
    return services ? services->questions : nullptr;
}

void Questions::setCurrent(Questions *questions)
{
    if (Services *services = Services::current())
        services->questions = questions;
}
