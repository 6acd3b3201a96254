#pragma once

#include <QCoroTask>
#include <QString>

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

// The process-wide progress and message overlay, usable from controllers without widgets.
// A later message replaces the one shown.
class Loading {
public:
    struct Timings {
        int markDelayMs = 500;    // success and error marks appear this long after the call
        int displayMs = 2000;     // marks, errors and toasts stay this long
        int dismissWaitMs = 2000; // dismiss() waits this long before giving input back
    };

    enum class Shown { Nothing, Busy, Success, Error, Toast };

    static void setView(LoadingView *view);
    static LoadingView *view();
    static void setTimings(const Timings &timings);
    static Timings timings();

    // Blocks input and shows the busy ring with the text, or "Loading..." without one.
    static void show(const QString &status = {});
    static void success();
    static void error(const QString &message);
    // A short message that does not block input.
    static void toast(const QString &message);
    // Waits, then gives input back and removes the busy ring; completes after that.
    static QCoro::Task<> dismiss();

    static Shown shown();
    static bool inputBlocked();
};
