#pragma once

#include "models/topic_model.h"
#include "controllers/controller.h"

#include <QCoroTask>
#include <QString>

// The project editor's questionnaire tab ("申请填报"): the branches (topics) of the questionnaire
// stored in the project's Spec, their questions and filters. Nothing is written until "保存".
//
// A Spec that cannot be read, or that was never read, is not overwritten: saving is refused until
// a reload reads it.
class ProdAweController final : public Controller {
    Q_OBJECT
public:
    static constexpr const char *kRedraw = "prod_awe";

    explicit ProdAweController(QString idText, QObject *parent = nullptr);

    QString idText; // the project's ID in decimal
    TopicsModel questionnaire;
    int topicIndex = 0; // the current branch
    int questIndex = 0; // the current question of the current branch

    // Why the stored questionnaire could not be read; empty once it was.
    QString readError;
    // The stored questionnaire was read, so saving replaces what the user saw.
    bool readOk = false;

    // The current branch, or null.
    TopicModel *currentTopic();
    // The current question of the current branch, or null (also when the index lies outside it).
    AweModel *currentQuest();

    QCoro::Task<> getGoodsInfo();
    void onAddTopic();
    // Adds a question of the kind (0 choice, 1 indicator, 2 text, 3 picture) before the current one.
    void onAddQuest(qint64 kind);
    void onTopicTap(int i);
    void onQuestTap(int i);
    void onUpTopic(int i);
    void onDownTopic(int i);
    void onUpQuest(int i);
    void onDownQuest(int i);
    void onTopicDel(int i);
    void onDelQuest(int i);
    void onSaveQuest(const AweModel &quest);
    void onSetFilter(const FilterModel &filter);
    QCoro::Task<> onSaveDue();

    void onReady() override;
    // F5: the questionnaire is read again; the page asked the guard already, so edits are dropped.
    void onKeyRefresh() override;

    // The questionnaire would be written otherwise than the one last read or saved (an absent and
    // an empty topic list are both written as an empty array).
    bool hasUnsavedChanges() const override { return questionnaire.encode() != m_stored.encode(); }
    QCoro::Task<bool> saveChanges() override { return saveDue(); }
    // The questionnaire goes back to the one last read or saved.
    void discardChanges() override;

    // A new question of the kind with the id: titled "问题题目"; a choice question has one option.
    static AweModel newQuest(qint64 kind, int id);

private:
    void redraw();
    qint64 projectId() const;
    QCoro::Task<bool> saveDue();
    // The selection back inside the questionnaire when it no longer points into it.
    void keepSelection();

    TopicsModel m_stored; // as last read or saved
};
