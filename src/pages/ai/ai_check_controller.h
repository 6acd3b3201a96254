#pragma once

#include "models/awe_model.h"
#include "pages/controller.h"
#include "quser.pb.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// The checkup templates: named cards, each a list of questions. A new template waits in the list
// ("pending") until its name is confirmed; questions are edited in memory and stored with onSaveAwes.
class AiCheckController final : public Controller {
    Q_OBJECT
public:
    static constexpr const char *kRedraw = "ai_check";
    // Cards of the checkup templates (TP of CardInfo).
    static constexpr qint64 kCardKind = 2;

    explicit AiCheckController(QObject *parent = nullptr);

    QList<quser::CardInfo> tpls;
    int tplIndex = -1;
    QList<AweModel> awes; // of the selected template
    int aweIndex = -1;
    QString name; // the name field of the selected template
    // The selected template exists on the backend; false while a new one waits for "确认增加".
    bool tplSaved = true;
    // Why the selected template's questions could not be read; while set they are not stored, so the
    // card is never replaced with an empty list.
    QString readError;

    // The selected question, or a blank one when none is selected.
    AweModel awe() const;
    // The selected question in the list, or null.
    AweModel *selectedAwe();

    void onReady() override;
    void onKeyRefresh() override;

    QCoro::Task<> getData();
    void onTapTpl(int i);
    void onAddTpl();
    // Confirms the pending template with AddCard, or renames the selected one with SetCard.
    QCoro::Task<> onSaveTpl();
    QCoro::Task<> onDelTpl(int i);
    void onTapAwe(int i);
    void onAddAwe(qint64 kind);
    void onUpAwe(int i);
    void onDownAwe(int i);
    void onDelAwe(int i);
    void onSaveAwe(const AweModel &question);
    // Stores the selected template's questions with SetCard.
    QCoro::Task<> onSaveAwes();

    // The row of the pending template, or -1.
    int pendingRow() const;

private:
    void redraw();
    void _selectTpl(int i);
};
