#pragma once

#include "utils/format_markdown.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPlainTextEdit;
#include <QDialog>
class QHBoxLayout;
class SurfaceButton;

struct MarkdownTextInputOptions {
    QString initialValue = {};
    int maxLines = 15; // the box's height in lines
    QList<MarkdownType> actions = {MarkdownType::bold,     MarkdownType::italic,     MarkdownType::strikethrough,
                                   MarkdownType::link,     MarkdownType::title,      MarkdownType::list,
                                   MarkdownType::code,     MarkdownType::blockquote, MarkdownType::separator,
                                   MarkdownType::image};
    QList<QWidget *> extraButtons = {}; // taken over, placed after the actions
    int textSize = 15;
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

// A multi-line text box with a toolbar of Markdown buttons under it. A button wraps the remembered
// selection (the one the user last made, kept while the box has no focus) in the syntax of its
// kind, or inserts an empty pair at the cursor and puts the cursor between (FormatMarkdown). Links
// and images ask for their text and address in a small dialog; the title button folds out into
// H1 to H6. Ctrl+B, Ctrl+I and Ctrl+K (link) work in the box.
//
// Buttons carry the object names "bold_button", "italic_button", "strikethrough_button",
// "link_button", "H#_button", "list_button", "code_button", "quote_button", "separator_button",
// "image_button", and "H1_button" to "H6_button" in the folded-out row.
class MarkdownTextInput final : public QWidget {
    Q_OBJECT
public:
    using Options = MarkdownTextInputOptions;
    using Changed = std::function<void(const QString &text)>;

    // onChanged: called with the whole text after every change of the text or the selection.
    explicit MarkdownTextInput(Changed onChanged, Options options = {}, QWidget *parent = nullptr);

    // The text, also while a long one is still going into the box.
    QString text() const;
    // Text set by the program: the box takes it, the cursor goes to its end. A text longer than
    // kSlice goes in a slice per pass of the event loop, so that the window stays live: meanwhile the
    // box cannot be edited, the toolbar does nothing, and no change is reported; once it is all in,
    // the change is reported once.
    void setText(const QString &text);
    // A long text is still going into the box.
    bool isLoading() const { return !m_loading.isEmpty(); }
    static constexpr qsizetype kSlice = 16384;
    QPlainTextEdit *editor() const { return m_edit; }

    // The remembered selection: base (where it started) and extent (where it ends).
    struct Selection {
        int base = 0;
        int extent = 0;
    };
    Selection selection() const { return m_selection; }
    void setSelection(int base, int extent);

    // Applies kind to the remembered selection.
    void onTap(MarkdownType type, std::optional<QString> link = std::nullopt,
               std::optional<QString> selectedText = std::nullopt, int titleSize = 1);
    // The dialog of the link and image buttons (window-modal; it deletes itself when closed); none
    // while a long text is going in.
    QDialog *openLinkDialog(MarkdownType type);
    QDialog *linkDialog() const { return m_dialog; }

    bool titleRowOpen() const;
    void setTitleRowOpen(bool open);

    static QString buttonName(MarkdownType type);

signals:
    void changed(const QString &text);
    // A long text is all in the box.
    void loaded();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SurfaceButton *makeIconButton(const QString &icon, const QString &name, const QString &tip,
                                  std::function<void()> tap);
    SurfaceButton *makeTextButton(const QString &text, int size, const QString &name, std::function<void()> tap);
    void remember();
    void notify();
    void startLoading(const QString &text, bool report);
    void loadSlice(quint64 generation);
    void stopLoading();

    Changed m_onChanged;
    Options m_options;
    QPlainTextEdit *m_edit;
    QWidget *m_toolbar;
    QWidget *m_titleCollapsed = nullptr;
    QWidget *m_titleRow = nullptr;
    Selection m_selection;
    QPointer<QDialog> m_dialog;
    bool m_settingText = false;
    // A long text going into the box: all of it, how much is in, and whether its end is reported.
    QString m_loading;
    qsizetype m_loaded = 0;
    quint64 m_loadGeneration = 0;
    bool m_reportLoaded = false;
    bool m_readOnlyBefore = false;
};
