#pragma once

#include <QColor>
#include <QCoroTask>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QShortcut;
class GlyphButton;

// The title bar of a page. Two looks:
// - plain: the title bar of inner pages; title at 20 pixels weight 500 in the on-surface colour,
//   transparent, no shadow, icons in the outline colour at 22;
// - theme: the theme's app bar; title at 16 weight 500 and icons at 18 in the theme's app-bar
//   colour (blue in the light theme), on the theme's app-bar background unless the page gives one
//   (the light green of the editors, say).
// A back arrow shows when the page can go back in its navigator; Esc inside the page does the same.
class AppBarWidget final : public QWidget {
    Q_OBJECT
public:
    enum class Look { plain, theme };

    explicit AppBarWidget(const QString &title, Look look = Look::plain, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    // The title's colour instead of the look's.
    void setTitleColor(const QColor &color);
    // A background instead of the look's (transparent for plain).
    void setBackground(const QColor &color);
    // A background of the current theme, read each time the bar paints, so it follows a theme
    // switch (AppColors::lightGreen, say).
    void setBackground(QColor (*themed)());
    // Adds an action at the right end.
    void addAction(QWidget *action);
    // A widget placed right after the title (a search box, say).
    void addLeading(QWidget *widget);
    // Space after the last action.
    void setTrailingSpace(int pixels);
    QLabel *titleLabel() const { return m_title; }
    // Off: no back arrow and no Esc, even where the page could go back (the bars of a page's tabs).
    void setAutomaticBack(bool on);
    bool canGoBack() const;
    // Goes back in the page's navigator when it can, once the unsaved-changes guard agreed.
    void goBack();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle();
    QCoro::Task<> leave();

    Look m_look;
    QColor m_titleColor;
    QColor m_background;
    QColor (*m_themedBackground)() = nullptr;
    GlyphButton *m_back;
    QLabel *m_title;
    QHBoxLayout *m_leading;
    QHBoxLayout *m_actions;
    QWidget *m_trailing;
    QShortcut *m_escape = nullptr;
    bool m_automaticBack = true;
};
