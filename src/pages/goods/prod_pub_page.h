#pragma once

#include "ui/page_widget.h"

#include <QList>

class AppBarWidget;
class ButtonFlatWidget;
class GoodsInfoController;
class ProdPubController;
class QrCodeWidget;
class RadioWidget;
class TextWidget;
class TitleInputWidget;
class TitleTextWidget;

// The project editor's tab of publishing ("发布"): the state in its colour, going online or
// offline, stock, quota and term, and the project's three QR codes. Empty for users without the
// module goodsPub.
class ProdPubPage final : public PageWidget {
    Q_OBJECT
public:
    explicit ProdPubPage(GoodsInfoController *editor, QWidget *parent = nullptr);

    bool allowed() const { return m_allowed; }
    ProdPubController *pubController() const { return m_controller; }
    AppBarWidget *appBar() const { return m_bar; }
    ButtonFlatWidget *onlineButton() const { return m_online; }
    ButtonFlatWidget *offlineButton() const { return m_offline; }
    ButtonFlatWidget *saveButton() const { return m_save; }
    TitleTextWidget *saleText() const { return m_sale; }
    TitleInputWidget *stockInput() const { return m_stock; }
    TitleInputWidget *quotaInput() const { return m_quota; }
    RadioWidget *noTermRadio() const { return m_noTerm; }
    RadioWidget *termRadio() const { return m_term; }
    ButtonFlatWidget *dateButton() const { return m_date; }
    ButtonFlatWidget *timeButton() const { return m_time; }
    QList<QrCodeWidget *> qrCodes() const { return m_codes; }
    TextWidget *markerNote() const { return m_markerNote; }

    // The colour of a publishing state: green new, blue online, amber offline.
    static QColor stateColor(qint64 stat);

    void openDatePicker();
    void openTimePicker();

protected:
    void redraw(const QStringList &ids) override;

private:
    QWidget *codeColumn(const QString &text, const QString &caption, int n);

    ProdPubController *m_controller = nullptr;
    bool m_allowed = false;
    AppBarWidget *m_bar = nullptr;
    ButtonFlatWidget *m_online = nullptr;
    ButtonFlatWidget *m_offline = nullptr;
    ButtonFlatWidget *m_save = nullptr;
    TitleTextWidget *m_sale = nullptr;
    TitleInputWidget *m_stock = nullptr;
    TitleInputWidget *m_quota = nullptr;
    RadioWidget *m_noTerm = nullptr;
    RadioWidget *m_term = nullptr;
    ButtonFlatWidget *m_date = nullptr;
    ButtonFlatWidget *m_time = nullptr;
    QList<QrCodeWidget *> m_codes{nullptr, nullptr, nullptr};
    TextWidget *m_markerNote = nullptr;
};
