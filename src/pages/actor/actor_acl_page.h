#pragma once

#include "ui/page_widget.h"

#include <QList>
#include <QVariantMap>

class ActorAclController;
class ButtonWidget;
class CheckWidget;
class TextWidget;

// "权限设置": the member's picture, nickname and account, one check box per module (16 for the
// platform, 13 for a merchant) and the save button.
class ActorAclPage final : public PageWidget {
    Q_OBJECT
public:
    explicit ActorAclPage(const QVariantMap &args, QWidget *parent = nullptr);

    ActorAclController *aclController() const;
    // The check boxes shown, in order.
    const QList<CheckWidget *> &checks() const { return m_checks; }
    ButtonWidget *saveButton() const { return m_save; }
    TextWidget *warning() const { return m_warning; }

    // The first check box.
    QWidget *focusTarget() override;

protected:
    void redraw(const QStringList &ids) override;

private:
    QWidget *m_checkArea;
    QList<CheckWidget *> m_checks;
    QList<int> m_rows; // the option of each check box
    ButtonWidget *m_save;
    TextWidget *m_warning;
};
