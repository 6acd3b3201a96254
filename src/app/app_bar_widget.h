#pragma once

#include <QWidget>

class QHBoxLayout;
class TextWidget;

// The plain title bar of inner pages: a back arrow when the page can go back in its navigator, the
// title at 20 pixels weight 500, and the page's actions at the right; transparent, no shadow.
class AppBarWidget final : public QWidget {
    Q_OBJECT
public:
    explicit AppBarWidget(const QString &title, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // Adds an action at the right end.
    void addAction(QWidget *action);
    // A widget placed right after the title (a search box, say).
    void addLeading(QWidget *widget);
    TextWidget *titleLabel() const { return m_title; }
    bool canGoBack() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_back;
    TextWidget *m_title;
    QHBoxLayout *m_leading;
    QHBoxLayout *m_actions;
};
