#pragma once

#include <QPointer>
#include <QWidget>

class PageWidget;

// Where the keyboard focus goes when the screen changes under it: after a page is replaced, a
// dialog closes or the busy overlay ends, the focus is in the current page (its first input where
// it has one), never on a title-bar button, from where Space or Enter would act at once.
class FocusRule {
public:
    // The first control of scope in Tab order that takes text or a choice (a line or text edit, a
    // spin box, an editable combo box), visible and enabled; null when it has none.
    static QWidget *firstInput(QWidget *scope);
    // The deepest page on screen in window: the page the user works in.
    static PageWidget *currentPage(QWidget *window);
    // A control the focus must not be left on: a title-bar button (a widget marked with
    // markTitleBar(), or inside one). Title bars are reached with Tab only.
    static bool isMisplaced(const QWidget *focus);
    static void markTitleBar(QWidget *bar);
    // From now on, a title-bar button that gets the focus other than by Tab, a click or its
    // shortcut (the focus falling back from a page that was hidden or deleted) hands it on to the
    // current page. Once per application.
    static void install();

    // The focus goes to the current page of window unless it is already inside that page on a
    // control it may stay on. remembered: the control that had the focus before, taken back when
    // it is still on screen inside the current page.
    static void settle(QWidget *window, QWidget *remembered = nullptr);
    // settle() in the next turn of the event loop, once the change has been laid out.
    static void settleLater(QWidget *window, QPointer<QWidget> remembered = {});
};
