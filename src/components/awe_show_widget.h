#pragma once

#include "models/awe_model.h"

#include <QWidget>

class TextWidget;
class LogosWidget;

// An answered question, compact: "title: answer" by kind, or the pictures of a picture answer.
class AweShowWidget : public QWidget {
    Q_OBJECT
public:
    explicit AweShowWidget(const AweModel &awe, QWidget *parent = nullptr);

    // The line shown for kinds 0-2; empty for the others.
    static QString lineText(const AweModel &awe);

    // The text shown (null for kinds that show none).
    TextWidget *text() const { return m_text; }
    // The picture grid of a picture answer (null when there is none).
    LogosWidget *pictures() const { return m_pictures; }

private:
    TextWidget *m_text = nullptr;
    LogosWidget *m_pictures = nullptr;
};
