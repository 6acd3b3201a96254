#pragma once

#include "controllers/controller.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

// The one question every road out of an editor asks first. Editors that have unsaved changes
// (Controller::hasUnsavedChanges) are put to the user in one question, "有未保存的修改":
// 保存 stores each of them in turn (a save that fails keeps the user where he is), 放弃 drops
// them, 取消 stays. Without unsaved changes the way is free at once, without a question.
class UnsavedGuard {
public:
    // True when the way out is free. While a question is open, a second road out is refused.
    static QCoro::Task<bool> mayLeave(QList<QPointer<Controller>> editors);
    static QCoro::Task<bool> mayLeave(Controller *editor);
    // Every live controller: signing out, closing the window.
    static QCoro::Task<bool> mayLeaveAll();

    // A question is open.
    static bool asking();
};
