#pragma once

#include <QString>

class QWidget;

// Saves a picture of w as <name>.png in the folder named by QEL_SCREENSHOT_DIR, when it is set.
void saveShot(QWidget *w, const QString &name);
