#pragma once

#include "controls/surface_button.h"
#include "pages/ai/ai_body_marks.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class TextWidget;

// A mark of the body map: the dot on the body and its leader line, drawn over the picture, and the
// label that chooses what the mark names. Only the label takes clicks (and the keyboard focus), so
// the overlapping boxes of neighbouring marks never hide a label: the label is a button of its own
// on the same picture area, placed and removed with the mark.
class AiMarkWidget final : public QWidget {
    Q_OBJECT
public:
    // area: the picture area both the mark and its label live on.
    AiMarkWidget(const AiMark &mark, QWidget *area, std::function<void()> onTap);
    ~AiMarkWidget() override;

    const AiMark &mark() const { return m_mark; }
    const AiMarkGeometry &geometryInArea() const { return m_geometry; }
    SurfaceButton *label() const { return m_label; }
    QString labelText() const;
    // The leader line as drawn, in the mark's own coordinates: rising (bottom-left to top-right) or
    // falling (top-left to bottom-right).
    QLineF drawnLine() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AiMark m_mark;
    AiMarkGeometry m_geometry;
    QPointer<SurfaceButton> m_label;
    TextWidget *m_text = nullptr;
};
