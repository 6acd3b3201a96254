#pragma once

#include "controls/theme_color.h"

#include <QMargins>
#include <QRegularExpression>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QHBoxLayout;

// How a text field looks: text and hint styles, border, fill and inner spacing.
struct TextFieldLook {
    int textSize = 16;
    int textWeight = 400;
    ThemeColor textColor = ColorRole::onSurface;
    int hintWeight = 400;
    ThemeColor hintColor = ColorRole::outline;
    qreal hintOpacity = 1.0;
    ThemeColor borderColor = {}; // unset: no border
    int borderWidth = 1;
    int radius = 4;
    ThemeColor focusBorderColor = {}; // unset: the border stays the same while typing
    int focusBorderWidth = 0;         // 0: borderWidth
    ThemeColor fill = {};             // unset: transparent
    QMargins padding{16, 10, 16, 10};
    Qt::Alignment alignment = Qt::AlignLeft;
};

// The text field under every input control: one editor (a line, or several lines when maxLines is
// not 1) in a decorated box with optional prefix and suffix controls. Typing can be limited to some
// characters and to a length; text set by the program is taken as it is.
class TextField : public QWidget {
    Q_OBJECT
public:
    // maxLines 1: a single line; 0: as many lines as the text needs; minLines: the least shown.
    explicit TextField(int maxLines = 1, int minLines = 1, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &hint);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // Shows dots instead of the text (single line only).
    void setObscured(bool obscured);
    // Typing stops at this many characters; 0: no limit.
    void setMaxLength(int characters);
    int maxLength() const { return m_maxLength; }
    // Only characters matching this one-character pattern can be typed; an invalid pattern: any.
    void setAllowedCharacters(const QRegularExpression &oneCharacter);
    void setLook(const TextFieldLook &look);
    const TextFieldLook &look() const { return m_look; }
    // Controls before and after the editor, each in a space at least minWidth wide.
    void setPrefix(QWidget *prefix, int minWidth = 30);
    void setSuffix(QWidget *suffix, int minWidth = 30);
    // Moves the focus into the editor.
    void focusEditor();
    bool editorHasFocus() const;

    int maxLines() const { return m_maxLines; }
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *plainEdit() const { return m_plain; }
    QWidget *editor() const;

    // What typing turns the current text into: the proposed text without refused characters, cut to
    // the length limit; nothing when the text is already at the limit (the keystroke is refused).
    static std::optional<QString> filterTyping(const QString &current, const QString &proposed,
                                               const QRegularExpression &allowed, int maxLength);
    // Characters as the user sees them (a pair of surrogates or a letter with its accent is one).
    static int characterCount(const QString &text);

signals:
    void textChanged(const QString &text);
    void submitted(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyLook();
    void onPlainChanged();
    void fitLines();

    int m_maxLines;
    int m_minLines;
    QHBoxLayout *m_row;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_plain = nullptr;
    QWidget *m_prefix = nullptr;
    QWidget *m_suffix = nullptr;
    TextFieldLook m_look;
    int m_maxLength = 0;
    QRegularExpression m_allowed;
    QString m_lastPlain;
    bool m_settingPlain = false;
};
