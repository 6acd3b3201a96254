#pragma once

#include "controls/form_dialog.h"
#include "pages/requ/requ_info_controller.h"
#include "ui/page_widget.h"

#include <QMap>
#include <QPointer>

class AppBarWidget;
class AweShowList;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class SurfaceButton;

// The detail of one application ("/info" of the applications section): the application, its
// delivery, project and step log; the beneficiary with the answered questions; the beneficiary's
// health cards; and in the app bar the step its status allows.
class RequInfoPage final : public PageWidget {
    Q_OBJECT
public:
    explicit RequInfoPage(const QVariantMap &args, QWidget *parent = nullptr);
    ~RequInfoPage() override;

    RequInfoController *infoController() const { return m_controller; }
    // The app bar's button of a step, or null when not offered.
    SurfaceButton *actionButton(RequAction action) const { return m_buttons.value(int(action)); }
    // The beneficiary's answers (null while the questionnaire column is hidden).
    AweShowList *answers() const { return m_answers; }
    // The reject or ship dialog while it is open.
    FormDialog *openDialog() const { return m_dialog; }

    // What the buttons do.
    void onRejectTap();
    void onShipTap();

protected:
    void redraw(const QStringList &ids) override;

private:
    // The reason or courier dialog: title, hint, and what "确定" does with the text.
    FormDialog *openTextDialog(const QString &title, const QString &hint, std::function<void(FormDialog *)> onOk);
    QCoro::Task<> _sendAndClose(QPointer<FormDialog> dialog, bool ship, QString text);
    void buildRequColumn();
    void buildDueColumn();
    void buildCardColumn();

    RequInfoController *m_controller;
    AppBarWidget *m_bar;
    QMap<int, SurfaceButton *> m_buttons;
    QHBoxLayout *m_row;
    QWidget *m_requColumn = nullptr;
    QWidget *m_dueColumn = nullptr;
    QWidget *m_cardColumn = nullptr;
    QScrollArea *m_cardScroll = nullptr;
    AweShowList *m_answers = nullptr;
    QPointer<FormDialog> m_dialog;
};
