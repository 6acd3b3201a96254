#pragma once

#include "models/user_info.h"
#include "controllers/controller.h"
#include "controllers/list_paging_controller.h"
#include "quser.pb.h"

#include <QCoroTask>
#include <QList>
#include <QVariantMap>

// A user's profile: the account, the personal details of its Info record, the identity-document
// pictures, the QR code of the user's deep link, and the user's health cards page by page.
//
// Route arguments: "id", the user id (an integer, or text holding one; 0 when missing).
class UserInfoController final : public Controller {
    Q_OBJECT
public:
    static constexpr int kNavigator = 7; // the users section
    static constexpr int kPageSize = 20;
    static constexpr double kDocRatio = 1.5833333333333333; // of the document pictures
    static inline const QString kQrPrefix = QStringLiteral("app:qeldoc/me/my_qrcode/myqrcode?id=");

    explicit UserInfoController(const QVariantMap &args, QObject *parent = nullptr);

    qint64 id = 0;
    quser::Profile user;
    UserInfo userInfo;
    QList<quser::CardInfo> cards;
    QString qrCode;

    ListPagingController *paging() const { return m_paging; }
    RefreshController *refreshCtrl() const { return m_paging->view(); }
    // The next card page.
    int page() const { return m_paging->page(); }

    void onReady() override;
    void onKeyRefresh() override;

    // Loads the profile and reads its Info record; the overlay shows a failure.
    QCoro::Task<> _initData();
    // Loads one page of cards: page 1 in place of the list when refreshing, else the next one.
    // True when cards came.
    QCoro::Task<bool> getCards(bool refresh);
    QCoro::Task<> onRefresh();
    QCoro::Task<> onLoading();
    void onCardTap(qint64 cardId);

    // The user's age in whole years today, from the Info record's birth.
    int age() const;

private:
    // One page of the user's cards; Code 4 is no (more) cards.
    QCoro::Task<ListPage> fetch(int page);

    ListPagingController *m_paging;
};
