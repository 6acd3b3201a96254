#pragma once

#include <QWidget>

class AvatarWidget;
class ButtonFlatWidget;
class CataController;
class CheckWidget;
class RadioWidget;
class TitleInputWidget;

// The editor of the selected category, under the tree: its name, its icon (square, cropped), the
// "首页快捷" box (third level only), its status, and "保存" while something changed. Shown only
// while a category is selected.
class CataEditor final : public QWidget {
    Q_OBJECT
public:
    explicit CataEditor(CataController *controller, QWidget *parent = nullptr);

    // Shows the controller's state.
    void sync();

    TitleInputWidget *nameInput() const { return m_name; }
    AvatarWidget *icon() const { return m_icon; }
    CheckWidget *hatBox() const { return m_hat; }
    RadioWidget *statusRadio(qint64 value) const;
    ButtonFlatWidget *saveButton() const { return m_save; }

private:
    CataController *m_controller;
    QWidget *m_form;
    TitleInputWidget *m_name;
    AvatarWidget *m_icon;
    QWidget *m_hatRow;
    CheckWidget *m_hat;
    QList<RadioWidget *> m_status;
    ButtonFlatWidget *m_save;
    qint64 m_shownLogoId = -1;
    bool m_shownLogoPicked = false;
    QByteArray m_shownLogoBytes;
};
