/*
 * Saves a widget's picture only when the screenshot folder variable is set, creating the folder
 * and flushing posted events first so the grab shows the settled layout.
 */
#include "support/screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>
#include <QtTest>

void saveShot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("QEL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QCoreApplication::sendPostedEvents(); // pending layout requests
    QVERIFY2(w->grab().save(dir + "/" + name + ".png"), qPrintable(dir));
}
