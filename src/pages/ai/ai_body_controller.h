#pragma once

#include "models/topic_model.h"
#include "pages/ai/ai_awes_controller.h"
#include "quser.pb.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>

// The symptom library on the body map: one library card per body part, whose body is the part's
// topics with their questions. The user picks a part on the map, edits its topics and questions
// in memory and saves the part's card.
class AiBodyController final : public AiAwesController {
    Q_OBJECT
public:
    static constexpr const char *kRedraw = "ai_body";
    // Cards of the symptom library (TP of CardInfo).
    static constexpr qint64 kCardKind = 1;

    // Body-part code -> Chinese name; the name is a card's title.
    static const QMap<int, QString> &body();
    // The name of a code, or "部位无关" when the table has none.
    static QString bodyName(int code);

    explicit AiBodyController(QObject *parent = nullptr);

    int zone = 0; // body-map view: 0 whole body, 1 head, 2 trunk
    QMap<qint64, quser::CardInfo> cardMap; // by body code, one card each
    int code = -1;                         // chosen body part; -1 none
    QList<TopicModel> topics;              // of the chosen part, being edited
    int topIndex = -1;
    // Why the chosen part's card could not be read; while set its topics are not shown, edited or
    // saved, so the stored card is never replaced with an empty library.
    QString readError;

    // The questions of the selected topic (empty without one) and the selected question (null when
    // aweIndex is outside them).
    const QList<AweModel> &awes() const;
    const AweModel *awe() const;
    AweModel *awe() { return selectedAwe(); }

    // Loads the library, dropping later cards of a code already seen on the backend. The chosen part
    // and its edits are kept; a chosen part without edits shows its library as loaded now.
    QCoro::Task<> getData() override;
    void goZone(int zone);
    // Chooses a body part, once the unsaved-changes guard agreed to drop the edits of the chosen
    // one; the chosen part again keeps its edits (without edits it is read afresh).
    QCoro::Task<> onTapCode(int code);
    void onTapTopic(int i);
    void onAddTopic(qint64 kind);
    void onUpTopic(int i);
    void onDownTopic(int i);
    void onDelTopic(int i);
    // Saves the chosen part's library with AddCard or SetCard; true once stored.
    QCoro::Task<bool> onSave();

    // The chosen part's topics differ from its library as read or last saved.
    bool hasUnsavedChanges() const override;
    QCoro::Task<bool> saveChanges() override { return onSave(); }
    // The chosen part's library as stored.
    void discardChanges() override;

protected:
    // The questions of the selected topic.
    QList<AweModel> *editedAwes() override;
    bool mayAddAwe() const override { return readError.isEmpty(); }

private:
    // Shows the part's library from its card, without redrawing. keepSelection keeps the selected
    // topic and question where they still exist.
    void readCode(int code, bool keepSelection);
    // Selects topic i and its first question, without redrawing.
    void _selectTopic(int i);
    quser::CardInfo _makeCard() const;
    std::string topicsText() const;

    std::string m_stored; // the chosen part's topics as read or last saved, encoded
};
