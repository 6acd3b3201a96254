#pragma once

#include "models/awe_model.h"
#include "controllers/controller.h"
#include "quser.pb.h"
#include "services/loading.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <string>

class FailForm;

// Base of the symptom library's and the checkup templates' controllers: the question list both edit
// the same way, and what their card calls and card bodies say when they fail.
class AiAwesController : public Controller {
    Q_OBJECT
public:
    int aweIndex = -1; // the selected question of the edited list; -1 none

    // The selected question of the edited list, or null.
    AweModel *selectedAwe();

    // Loads the screen's cards: when the page is first shown, on F5 and with the refresh button.
    virtual QCoro::Task<> getData() = 0;
    void onReady() override;
    void onKeyRefresh() override;
    // The refresh button: getData once the unsaved-changes guard agreed, as F5 does.
    QCoro::Task<> onRefresh();

    void onTapAwe(int i);
    // Appends a question of the kind and selects it.
    void onAddAwe(qint64 kind);
    void onUpAwe(int i);
    void onDownAwe(int i);
    void onDelAwe(int i);
    // Puts the edited question in place of the selected one.
    void onSaveAwe(const AweModel &question);
    // The question editor's title, unit and range as typed: they go into the selected question at
    // once, so that every save stores them.
    void onTypeAwe(const AweModel &typed);

protected:
    AiAwesController(const char *redrawId, QObject *parent);

    // The question list being edited, or null when there is none.
    virtual QList<AweModel> *editedAwes() = 0;
    // Questions may be added to the edited list now.
    virtual bool mayAddAwe() const = 0;

    // Redraws the screen's parts.
    void redraw();
    // A failed card call: "err_server" + ":(" + Code + ")" + Msg, or "err_app" + ":" + what went wrong.
    static FailForm cardFailure();
    // A card body that cannot be read: "err_server" + ":" + why.
    static QString unreadableText(const QString &why);
    // The new card's id from AddCard's Data, or none when the Data is no id.
    static std::optional<qint64> addedCardId(const std::string &data);
    // Adds the card and answers its new id; a failure or an answer that is no id is told through
    // busy and answers none. Touches no controller, so it may outlive one closed meanwhile.
    static QCoro::Task<std::optional<qint64>> addCardReported(quser::CardInfo card, Loading::Busy &busy);

private:
    QString m_redrawId;
};
