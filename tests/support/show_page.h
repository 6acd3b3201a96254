#pragma once

// Showing a page and typing into it in screen tests.

#include <QSize>
#include <QString>
#include <QWidget>
#include <QtTest/QTest>

#include <memory>

// Shows a page as its own window of the size it would give the one window, and owns it.
template <class Page>
std::unique_ptr<Page> showPage(Page *page, QSize size)
{
    page->resize(size);
    page->show();
    QTest::qWait(30);
    return std::unique_ptr<Page>(page);
}

// Types text as key presses, one character each (QTest::keyClicks takes Latin-1 only).
inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
