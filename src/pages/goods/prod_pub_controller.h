#pragma once

#include "controllers/controller.h"
#include "qshop.pb.h"

#include <QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QString>

// The project editor's publishing tab: stock, quota per beneficiary and term of a project, taking
// it online or offline, and its three QR codes (locator, receipt, check-in).
//
// Saving reads the project again and writes it back with this tab's three fields changed. Reading
// it again (after going online or offline, say) keeps a stock, quota or term typed and not saved.
class ProdPubController final : public Controller {
    Q_OBJECT
public:
    // Publishing states (Stat).
    static constexpr qint64 kNew = 0;
    static constexpr qint64 kOnline = 1;
    static constexpr qint64 kOffline = 9;

    explicit ProdPubController(QString idText, QObject *parent = nullptr);

    QString idText;
    qint64 gid = 0;
    qshop::GoodsInfo prod; // this tab's own copy of the project
    QString quotaBox = QStringLiteral("0");
    QString stockBox;
    int termMode = 0;       // 0 no term, 1 a term is set
    QDateTime termDateTime; // the chosen end of the term
    QString qrCode1, qrCode2, qrCode3;
    bool loaded = false; // the project came at least once

    // The app-bar sentence of a publishing state.
    static QString stateTitle(qint64 stat);
    bool isOnline() const { return prod.stat() == kOnline; }

    // A marker of check-in codes: 32 upper-case hexadecimal digits.
    static bool isValidMarker(const QString &marker);
    // Computes the three codes' contents the first time (later calls keep them).
    void computeQrCodes();
    bool qrCodesReady() const { return m_qrComputed; }

    // Loads the project; the boxes and the term the user changed and did not save stay as they are.
    QCoro::Task<> getGoodsInfo(qint64 id);
    void onSelectPeriod(int mode);
    // The date picker chose day: the term ends on it at 00:00.
    void onPickDate(const QDate &day);
    // The time picker chose time: the term keeps its day, the hour and minute change, seconds 0.
    void onPickTime(const QTime &time);
    QCoro::Task<> onPub(qint64 stat);
    QCoro::Task<> onSave();
    // Saves one code's picture (captured at one device pixel per unit) as PNG where the user says.
    QCoro::Task<> onSaveQrcode(QImage picture);

    void onReady() override;
    void onClose() override;
    void onKeyRefresh() override { getGoodsInfo(gid); }

    // Stock, quota or term differ from the project as last loaded or saved.
    bool hasUnsavedChanges() const override;
    QCoro::Task<bool> saveChanges() override { return save(); }
    // The boxes and the term go back to the project as last loaded or saved.
    void discardChanges() override;

private:
    bool stockChanged() const;
    bool quotaChanged() const;
    bool termChanged() const;
    void showTerm(qint64 term);
    QCoro::Task<bool> save();

    qshop::GoodsInfo m_stored; // the project as last loaded or saved
    bool m_qrComputed = false;
};
