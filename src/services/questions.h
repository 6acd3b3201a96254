#pragma once

#include <QCoroTask>
#include <QString>

// The questions the console puts to the user before it goes on, as controllers see them. Each
// answers when the user is done, without blocking the interface. The console answers with
// window-modal dialogs; tests answer from a script.
class Questions {
public:
    enum class Unsaved { save, discard, cancel };

    virtual ~Questions() = default;

    // The questions in use; when none are set every question is answered "cancel" (nothing is
    // dropped, nothing deleted).
    static Questions &to();
    static Questions *current();
    static void setCurrent(Questions *questions);

    // "有未保存的修改": 保存 / 放弃 / 取消.
    virtual QCoro::Task<Unsaved> askUnsaved() = 0;
    // A deletion asked for with a key: "确定删除" + what + "？"; true to delete.
    virtual QCoro::Task<bool> confirmDelete(QString what) = 0;
};
