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
    // Selects template i once the unsaved-changes guard agreed to drop the edits of the selected one
    // (放弃 gives up a pending template); the selected template again keeps its edits (without
    // edits it is read afresh).
    QCoro::Task<> onTapTpl(int i);
    // Adds a pending template and selects it, once the guard agreed.
    QCoro::Task<> onAddTpl();
    // Confirms the pending template with AddCard, or renames the selected one with SetCard; true
    // once stored.
    QCoro::Task<bool> onSaveTpl();
    // Deletes template i; when that moves the selection away from edits, the guard is asked first.
    QCoro::Task<> onDelTpl(int i);
    // The Delete key on the template list: asks to confirm, then deletes.
    QCoro::Task<> onDelTplKey(int i);
    // Stores the selected template's questions, with the name as typed, with SetCard; true once
    // stored.
    QCoro::Task<bool> onSaveAwes();

    // A pending template, or the selected one's name or questions differ from its card as read or
    // last stored.
    bool hasUnsavedChanges() const override;
    // Adds the pending template, or stores the selected one's name and questions.
    QCoro::Task<bool> saveChanges() override;
    // Gives up the pending template, or shows the selected one as stored.
    void discardChanges() override;

    // The row of the pending template, or -1.
    int pendingRow() const;

protected:
    QList<AweModel> *editedAwes() override { return &awes; }
    bool mayAddAwe() const override { return tplIndex >= 0 && tplSaved && readError.isEmpty(); }

private:
    // Selects template i as stored; tell shows why its questions cannot be read.
    void _selectTpl(int i, bool tell = true);
    void _takeAwes(Decoded<AwesModel> decoded, bool tell);
    QCoro::Task<> _readTpl(std::string body, quint64 reading, bool tell);
    std::string awesText() const;

    std::string m_storedAwes; // the selected template's questions as read or last stored, encoded
    quint64 m_reading = 0;    // the newest template read
};
