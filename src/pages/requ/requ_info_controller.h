#pragma once

#include "models/hd_due_model.h"
#include "models/requ_flow.h"
#include "models/user_info.h"
#include "controllers/controller.h"
#include "qcart.pb.h"
#include "quser.pb.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>

// The detail of one application: the application with its delivery and project, the step log, the
// beneficiary with the answered questions and his health cards, and the next step its status allows.
//
// Route arguments: "requ", the application (qcart::RequInfo).
class RequInfoController final : public Controller {
    Q_OBJECT
public:
    static constexpr int kNavigatorId = 8;
    static constexpr int kCardPageSize = 20;

    explicit RequInfoController(const QVariantMap &args, QObject *parent = nullptr);

    qcart::RequInfo requ;
    QList<qcart::ActInfo> actlogs;
    HdDueModel due;                // no user and no list until decoded
    QList<quser::CardInfo> userHD; // the beneficiary's health cards
    QString infoText;              // the reason or courier text of the dialogs, kept while the page is open

    void onReady() override;
    void onClose() override;

    QCoro::Task<> _getActLog();
    QCoro::Task<> _getUserHD();

    // The steps offered for the application's status to the current organisation.
    QList<RequAction> actions() const;
    // Whether the user holds the step's right; tells him when not ("err_acl").
    bool mayTake(RequAction action) const;

    // Sends the step; on success tells the user and opens a fresh list. True when it was taken.
    QCoro::Task<bool> onAct(qint64 next, QString action, QString info);
    // The steps behind the buttons (each asks its right first).
    QCoro::Task<bool> onApprove();
    // The reason is sent trimmed at status 1 and as typed at status 2.
    QCoro::Task<bool> onReject(QString reason);
    QCoro::Task<bool> onShip(QString courier);
    // Downloads the archived document into a folder the user chooses.
    QCoro::Task<> exp2PDF();
    void onCardTap(qint64 cardId);

    // A step is on its way.
    bool acting() const { return m_acting; }

    // ---------------------------------------------------------------- what the page shows

    // The flow label, then " [" + note + "]": the note tells the order of reviews of flows 2 and 3.
    QString flowText() const;
    // The delivery address of an express delivery; none when the text cannot be read as one.
    std::optional<AddrInfo> address() const;
    // The archived document's name and address.
    QString archiveName() const;
    QString archiveLink() const;

    // One entry of the step log as shown.
    struct LogLine {
        QString time;
        QString status;  // previous status label + "->" + next status label
        QString action;  // shop, actor, action and info, joined by single spaces
        QString picture; // the signature's address for a signed receipt, else empty
    };
    static LogLine logLine(const qcart::ActInfo &act);

private:
    bool m_acting = false;
};
