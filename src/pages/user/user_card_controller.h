#pragma once

#include "models/awe_model.h"
#include "controllers/controller.h"
#include "quser.pb.h"

#include <QCoroTask>
#include <QVariantMap>

// The health-card page: one health card with its answered questions.
//
// Route arguments: "id", the card id (an integer, or text holding one; 0 when missing or not a
// number). The page also takes the id of the navigator it is shown in, for its back arrow.
class UserCardController final : public Controller {
    Q_OBJECT
public:
    UserCardController(const QVariantMap &args, int navigatorId, QObject *parent = nullptr);

    qint64 id = 0;
    bool loaded = false; // the backend answered with the card
    quser::CardInfo card;
    AwesModel lib; // without a list until the card's body is read

    int navigatorId() const { return m_navigatorId; }

    void onReady() override;
    // Loads the card and reads its body; the overlay shows the outcome.
    QCoro::Task<> getCard();
    void onBack();

    // The card id held by route arguments.
    static qint64 idFromArgs(const QVariantMap &args);

private:
    int m_navigatorId;
};
