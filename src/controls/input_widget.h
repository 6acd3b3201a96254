#pragma once

#include "controls/text_field.h"

#include <functional>

enum class InputWidgetType {
    text,       // no border
    textBorder, // an outline of radius 5 in the surface-variant colour, in every state
};

struct InputOptions {
    InputWidgetType type = InputWidgetType::text;
    QString text = {};
    QMargins padding{16, 10, 16, 10};
    QWidget *prefix = nullptr; // taken over by the field
    QWidget *suffix = nullptr;
    bool readOnly = false;
    int maxLines = 1; // 0: as many as the text needs
    int minLines = 1;
    int textSize = 16;
    std::function<void(const QString &)> onSubmitted = {};
    std::function<void(const QString &)> onChanged = {};
};

// A plain text field: the hint in the secondary colour at half opacity, the text in the secondary
// colour at weight 500, optional prefix and suffix controls, a transparent fill. One line gives a
// single-line field, more lines a multi-line one.
class InputWidget : public TextField {
    Q_OBJECT
public:
    using Options = InputOptions;

    explicit InputWidget(const QString &hint, Options options = {}, QWidget *parent = nullptr);

    InputWidgetType type() const { return m_type; }

private:
    InputWidgetType m_type;
};
