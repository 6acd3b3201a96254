#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

class Failure;

// What the progress overlay can show. The widget overlay implements it; tests record it.
class LoadingView {
public:
    virtual ~LoadingView() = default;
    virtual void showBusy(const QString &text) = 0;
    virtual void showSuccess() = 0;
    virtual void showError(const QString &text) = 0;
    virtual void showToast(const QString &text) = 0;
    virtual void clear() = 0;
    virtual void setInputBlocked(bool blocked) = 0;
};

// The progress and message overlay, usable from controllers without widgets. A later message
// replaces the one shown.
//
// An operation that blocks input holds a Busy scope: input stays blocked while any scope lives and
// comes back after the dismiss wait once the last one has ended, whatever path the operation took
// (success, failure, early return, page closed).
//
// A call started while a scope is the newest belongs to that scope. Once the scope has been up for
// the cancel delay while one of its calls is still awaited, Esc stops waiting: the call resumes at
// once with a cancelled failure and its answer, should it still come, is dropped.
class Loading {
public:
    struct Timings {
        int markDelayMs = 500;    // success and error marks appear this long after they are asked for
        int displayMs = 2000;     // marks, errors and toasts stay this long
        int dismissWaitMs = 2000; // an ended busy scope waits this long before giving input back
        int cancelAfterMs = 3000; // Esc stops waiting for a scope's calls once it has been up this long
    };

    enum class Shown { Nothing, Busy, Success, Error, Toast };

    class [[nodiscard]] Busy {
    public:
        Busy(Busy &&other) noexcept;
        Busy &operator=(Busy &&) = delete;
        Busy(const Busy &) = delete;
        ~Busy();

        // Replaces the text under the busy ring (a progress figure, say).
        void setText(const QString &text);
        // Lets the user cancel the operation while this is the newest scope (Esc on the overlay):
        // onCancel then runs once. The scope itself goes on until the operation ends it.
        void setCancel(std::function<void()> onCancel);
        // Shows the success mark after the mark delay and ends the scope.
        void success();
        // Shows the error mark with the message after the mark delay and ends the scope.
        void error(const QString &message);
        // error() with the failure's text; only ends the scope when the session guard speaks for it.
        void fail(const Failure &failure);
        // Shows a toast and ends the scope.
        void toast(const QString &message);
        // Ends the scope: input comes back after the dismiss wait. Ending twice does nothing.
        void end();
        // Ends the scope and completes once its dismiss wait is over.
        QCoro::Task<> finish();
        bool active() const { return m_id != 0; }

    private:
        friend class Loading;
        explicit Busy(quint64 id) : m_id(id) {}
        quint64 m_id = 0;
    };

    static void setView(LoadingView *view);
    static LoadingView *view();
    static void setTimings(const Timings &timings);
    static Timings timings();

    // Blocks input and shows the busy ring with the text, or "Loading..." without one, until the
    // returned scope ends.
    static Busy busy(const QString &status = {});
    // The success mark, after the mark delay.
    static void success();
    // The error mark with the message, after the mark delay.
    static void error(const QString &message);
    // A short message that does not block input.
    static void toast(const QString &message);
    // The failure's text as a toast; nothing when the session guard speaks for it.
    static void toast(const Failure &failure);

    // Whether the newest busy scope can be cancelled: it has a cancel action, or it has been up for
    // the cancel delay and waits on a call. cancel() runs its action and stops waiting for its calls
    // (true when there was something to cancel).
    static bool cancellable();
    static bool cancel();

    static Shown shown();
    static bool inputBlocked();
    // Busy scopes alive or in their dismiss wait.
    static int busyScopes();
};
