#pragma once

#include "models/awe_model.h"
#include "pages/ai/ai_awes_controller.h"
#include "quser.pb.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// The checkup templates: named cards, each a list of questions. A new template waits in the list
// ("pending") until its name is confirmed; questions are edited in memory and stored with onSaveAwes.
class AiCheckController final : public AiAwesController {
    Q_OBJECT
public:
    static constexpr const char *kRedraw = "ai_check";
    // Cards of the checkup templates (TP of CardInfo).
    static constexpr qint64 kCardKind = 2;
    // A template body longer than this is read on a worker thread (the backend keeps bodies of up
    // to 64 KB; older or other data may hold megabytes).
    static constexpr qsizetype kReadAtOnce = 256 * 1024;

    explicit AiCheckController(QObject *parent = nullptr);

    QList<quser::CardInfo> tpls;
    int tplIndex = -1;
    QList<AweModel> awes; // of the selected template
    QString name; // the name field of the selected template
    // The selected template exists on the backend; false while a new one waits for "确认增加".
    bool tplSaved = true;
    // Why the selected template's questions could not be read; while set they are not stored, so the
    // card is never replaced with an empty list.
    QString readError;

    // The selected question, or a blank one when none is selected.
    AweModel awe() const;

    QCoro::Task<> getData() override;
    void onTapTpl(int i);
    void onAddTpl();
    // Confirms the pending template with AddCard, or renames the selected one with SetCard.
    QCoro::Task<> onSaveTpl();
    QCoro::Task<> onDelTpl(int i);
    // Stores the selected template's questions with SetCard.
    QCoro::Task<> onSaveAwes();

    // The row of the pending template, or -1.
    int pendingRow() const;

protected:
    QList<AweModel> *editedAwes() override { return &awes; }
    bool mayAddAwe() const override { return tplIndex >= 0 && tplSaved && readError.isEmpty(); }

private:
    void _selectTpl(int i);
    void _takeAwes(Decoded<AwesModel> decoded);
    QCoro::Task<> _readTpl(std::string body, quint64 reading);

    quint64 m_reading = 0; // the newest template read
};
