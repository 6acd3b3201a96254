#pragma once

#include "ui/page_widget.h"

#include <QVariantMap>

class AvatarWidget;
class IconWidget;
class ImageWidget;
class QListView;
class QrCodeWidget;
class TextWidget;
class TitleTextWidget;
class UserCardsModel;
class UserInfoController;

// A user's profile ("/info" in the users section): picture, identity, document pictures (opening
// the gallery), the QR code of the user's deep link, and beside them the user's health cards, which
// open the health-card page.
class UserInfoPage final : public PageWidget {
    Q_OBJECT
public:
    explicit UserInfoPage(const QVariantMap &args, QWidget *parent = nullptr);

    UserInfoController *infoController() const { return m_controller; }
    QListView *cardList() const { return m_cards; }
    UserCardsModel *cardsModel() const { return m_cardsModel; }
    QrCodeWidget *qrCode() const { return m_qr; }

protected:
    void redraw(const QStringList &ids) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildUserColumn();
    QWidget *buildCardColumn();
    void showDocuments();
    void openGallery(int index);

    UserInfoController *m_controller;
    AvatarWidget *m_avatar = nullptr;
    IconWidget *m_gender = nullptr;
    TextWidget *m_nick = nullptr;
    TextWidget *m_qelId = nullptr;
    TextWidget *m_acct = nullptr;
    TextWidget *m_age = nullptr;
    TitleTextWidget *m_name = nullptr;
    TitleTextWidget *m_idType = nullptr;
    TitleTextWidget *m_idNo = nullptr;
    TitleTextWidget *m_addr = nullptr;
    ImageWidget *m_front = nullptr;
    ImageWidget *m_back = nullptr;
    QrCodeWidget *m_qr = nullptr;
    QListView *m_cards = nullptr;
    UserCardsModel *m_cardsModel = nullptr;
};
