// The Markdown input: the conversion of every kind of action (selections both ways, empty
// selections, lists, titles, links with empty parts), the toolbar applying it to the remembered
// selection, the link dialog, the folding title row and the keyboard shortcuts; the preview with a
// web picture.
#include "support/screenshot.h"
#include "support/store_test.h"
#include "support/test_pictures.h"

#include "controls/markdown_text_input.h"
#include "controls/markdown_view.h"
#include "controls/surface_button.h"
#include "ui/app_theme.h"
#include "utils/format_markdown.h"
#include "utils/image_load.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

// Registers the enum and the optional string with Qt's meta-type system so that QTest::addColumn
// and QFETCH can carry them in the data tables below.
Q_DECLARE_METATYPE(MarkdownType)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Looks a SurfaceButton up by object name anywhere under the widget and warns, naming it, when it
// is absent, so a renamed button shows up in the log before the null result is used.
SurfaceButton *button(QWidget *input, const QString &name)
{
    auto *b = input->findChild<SurfaceButton *>(name);
    if (!b)
        qWarning("no button %s", qPrintable(name));
    return b;
}

} // namespace

class TestGoodsMarkdown : public StoreTest {
    Q_OBJECT
private slots:
    // Applies the light theme once before any test, so screenshots taken by saveShot share one
    // look.
    void initTestCase()
    {
        AppTheme::instance().apply(AppTheme::light());
        useScratchPictureCache();
    }
    // Each test function gets a freshly started store and stops it afterwards, so no test sees
    // another's stored pictures.
    void init() { startStore(true); }
    void cleanup() { stopStore(); }

    // Rows feed FormatMarkdown::convertToMarkdown directly; "inserted" is the expected cursorIndex
    // (length of the piece written in) and "stepBack" the expected replaceCursorIndex.
    void convert_data()
    {
        QTest::addColumn<MarkdownType>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<std::optional<QString>>("link");
        QTest::addColumn<std::optional<QString>>("selected");
        QTest::addColumn<int>("titleSize");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("stepBack");
        // An empty optional stands for "no link" or "no selected text" passed to the converter, as
        // opposed to an empty string.
        const std::optional<QString> none;
        const auto t = [](const char *s) { return std::optional<QString>(QString::fromUtf8(s)); };

        // The marker wraps the selected "b": "**b**" is 5 characters long, and the step back of 2
        // is the marker length.
        QTest::newRow("bold around b") << MarkdownType::bold << "abc" << 1 << 2 << none << none << 1 << "a**b**c" << 5 << 2;
        // A reversed pair (2, 1) gives the same result as (1, 2), so the converter orders the
        // offsets itself.
        QTest::newRow("bold, offsets reversed")
            << MarkdownType::bold << "abc" << 2 << 1 << none << none << 1 << "a**b**c" << 5 << 2;
        // With nothing selected the two markers are written side by side: "****" has length 4,
        // with a step back of 2 into their middle.
        QTest::newRow("bold, nothing selected")
            << MarkdownType::bold << "abc" << 1 << 1 << none << none << 1 << "a****bc" << 4 << 2;
        QTest::newRow("italic at the end") << MarkdownType::italic << "x" << 1 << 1 << none << none << 1 << "x__" << 2 << 1;
        QTest::newRow("strikethrough")
            << MarkdownType::strikethrough << "ab" << 0 << 2 << none << none << 1 << "~~ab~~" << 6 << 2;
        // Three-character code markers give 6 inserted and a step back of 3.
        QTest::newRow("code, nothing selected")
            << MarkdownType::code << "" << 0 << 0 << none << none << 1 << "``````" << 6 << 3;
        // Each selected line gets its own "* ", and the whole "* a\n* b" of length 7 is inserted
        // with no step back.
        QTest::newRow("list of two lines")
            << MarkdownType::list << "a\nb" << 0 << 3 << none << none << 1 << "* a\n* b" << 7 << 0;
        QTest::newRow("list, nothing selected")
            << MarkdownType::list << "xy" << 1 << 1 << none << none << 1 << "x* y" << 2 << 0;
        // Offsets 5 and 2 are ordered to 2..5, which covers "a\nb"; the leading "q " outside the
        // selection stays untouched.
        QTest::newRow("quote of two lines, reversed")
            << MarkdownType::blockquote << "q a\nb" << 5 << 2 << none << none << 1 << "q > a\n> b" << 7 << 0;
        QTest::newRow("title size 3") << MarkdownType::title << "x" << 0 << 1 << none << none << 3 << "### x" << 5 << 0;
        // With an empty selection only the prefix "# " is inserted at offset 1, hence 2.
        QTest::newRow("title size 1, nothing selected")
            << MarkdownType::title << "ab" << 1 << 1 << none << none << 1 << "a# b" << 2 << 0;
        // The separator is surrounded by line ends: "\n------\n" is 8 characters, inserted between
        // "a" and "b".
        QTest::newRow("separator, nothing selected")
            << MarkdownType::separator << "ab" << 1 << 1 << none << none << 1 << "a\n------\nb" << 8 << 0;
        QTest::newRow("link with text and address")
            << MarkdownType::link << "see t!" << 4 << 5 << t("u") << t("t") << 1 << "see [t](u)!" << 6 << 0;
        // Empty strings are kept as empty parts of the link, unlike the empty optionals in the
        // "without an address" row.
        QTest::newRow("link, empty text") << MarkdownType::link << "" << 0 << 0 << t("u") << t("") << 1 << "[](u)" << 5 << 0;
        QTest::newRow("link, empty address")
            << MarkdownType::link << "t" << 0 << 1 << t("") << t("t") << 1 << "[t]()" << 5 << 0;
        // With both optionals empty, the selected "t" fills both the text and the address.
        QTest::newRow("link without an address uses the text")
            << MarkdownType::link << "t" << 0 << 1 << none << none << 1 << "[t](t)" << 6 << 0;
        // 21 is the length of the whole image piece: "![", one character, "](", the 15-character
        // address and ")".
        QTest::newRow("image") << MarkdownType::image << "" << 0 << 0 << t("https://p/1.jpg") << t("图") << 1
                               << "![图](https://p/1.jpg)" << 21 << 3;
        // The end offset 9 is cut back to the text length 2, so only "b" is wrapped.
        QTest::newRow("offsets past the end are cut")
            << MarkdownType::bold << "ab" << 1 << 9 << none << none << 1 << "a**b**" << 5 << 2;
    }
    // Only the table rows supply the input; all three fields of the result are checked against the
    // expected columns.
    void convert()
    {
        QFETCH(MarkdownType, type);
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(std::optional<QString>, link);
        QFETCH(std::optional<QString>, selected);
        QFETCH(int, titleSize);
        const ResultMarkdown r = FormatMarkdown::convertToMarkdown(type, text, from, to, link, selected, titleSize);
        QTEST(r.data, "result");
        QTEST(r.cursorIndex, "inserted");
        QTEST(r.replaceCursorIndex, "stepBack");
    }

    // The toolbar applies its kind to the remembered selection; the cursor lands as the table says.
    void toolbar_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("extent");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<bool>("focused");
        // In these rows, a selection puts the cursor at the base plus the inserted length (1 + 5 =
        // 6). An empty selection also steps back between the markers (1 + 4 - 2 = 3 for bold, 0 +
        // 6 - 3 = 3 for code). Only the rows with an empty selection expect the editor to get the
        // focus back.
        QTest::newRow("bold over b") << "bold_button" << "abc" << 1 << 2 << "a**b**c" << 6 << false;
        QTest::newRow("bold at the cursor") << "bold_button" << "abc" << 1 << 1 << "a****bc" << 3 << true;
        // Made from right to left: the cursor lands at the base plus the inserted length.
        QTest::newRow("bold over b, right to left") << "bold_button" << "abc" << 2 << 1 << "a**b**c" << 7 << false;
        QTest::newRow("italic at the end") << "italic_button" << "x" << 1 << 1 << "x__" << 2 << true;
        QTest::newRow("code at the cursor") << "code_button" << "" << 0 << 0 << "``````" << 3 << true;
        QTest::newRow("list over two lines") << "list_button" << "a\nb" << 0 << 3 << "* a\n* b" << 7 << false;
        QTest::newRow("separator at the cursor") << "separator_button" << "" << 0 << 0 << "\n------\n" << 8 << true;
        QTest::newRow("quote") << "quote_button" << "a" << 0 << 1 << "> a" << 3 << false;
        QTest::newRow("strikethrough") << "strikethrough_button" << "ab" << 0 << 2 << "~~ab~~" << 6 << false;
    }
    // The line edit exists only to draw the focus away from the input, so the click must use the
    // remembered selection rather than a live one.
    void toolbar()
    {
        QFETCH(QString, buttonName);
        QFETCH(QString, text);
        QFETCH(int, base);
        QFETCH(int, extent);
        QFETCH(bool, focused);
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        QStringList seen;
        // Every reported change is collected so the last report can be compared with the final
        // text.
        auto *input = new MarkdownTextInput([&](const QString &t) { seen << t; }, {.initialValue = text});
        auto *other = new QLineEdit;
        layout->addWidget(input);
        layout->addWidget(other);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        input->setSelection(base, extent);
        // The toolbar acts on the selection the user made even after the focus went elsewhere.
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QTest::mouseClick(button(input, buttonName), Qt::LeftButton);
        QTEST(input->text(), "result");
        // The cursor position is read from the editor's own cursor, after the selection has been
        // cleared.
        QTEST(input->editor()->textCursor().position(), "cursor");
        QCOMPARE(input->editor()->textCursor().hasSelection(), false);
        if (focused)
            QTRY_VERIFY(input->editor()->hasFocus());
        else
            QVERIFY(!input->editor()->hasFocus());
        // The change callback must have received the converted text, not the one it had before the
        // click.
        QCOMPARE(seen.last(), input->text());
        // One edit: undone at once.
        input->editor()->undo();
        QCOMPARE(input->text(), text);
    }

    // The title row starts folded; the "H#" button opens it in place of itself, showing H1 to H6
    // until its close button folds it again.
    void titleRowFoldsOut()
    {
        MarkdownTextInput input(nullptr, {.initialValue = QStringLiteral("x")});
        input.show();
        QVERIFY(QTest::qWaitForWindowExposed(&input));
        QVERIFY(!input.titleRowOpen());
        QVERIFY(!button(&input, "H3_button")->isVisible());
        input.setSelection(0, 1);
        QTest::mouseClick(button(&input, "H#_button"), Qt::LeftButton);
        QVERIFY(input.titleRowOpen());
        QVERIFY(!button(&input, "H#_button")->isVisible());
        for (int n = 1; n <= 6; ++n)
            QVERIFY(button(&input, QStringLiteral("H%1_button").arg(n))->isVisible());
        // The buttons no longer fit: a scroll bar comes under them.
        auto *bar = input.findChild<QScrollArea *>("markdown_toolbar");
        QTRY_VERIFY(bar->horizontalScrollBar()->maximum() > 0);
        // A height above 36 shows that the toolbar grew to make room for the horizontal scroll
        // bar.
        QTRY_VERIFY(bar->height() > 36);
        saveShot(&input, "goods-markdown-titles");
        // The title button acts on the selection 0..1 made before the row was opened, giving the
        // size-3 heading.
        QTest::mouseClick(button(&input, "H3_button"), Qt::LeftButton);
        QCOMPARE(input.text(), QStringLiteral("### x"));
        // The row stays open for another heading; its close button folds it.
        QVERIFY(input.titleRowOpen());
        QTest::mouseClick(button(&input, "H#_close_button"), Qt::LeftButton);
        QVERIFY(!input.titleRowOpen());
        QVERIFY(button(&input, "H#_button")->isVisible());
    }

    // findChildren returns buttons in the order of the children lists. Every name starting with
    // 'H' (the title row and its buttons) is dropped, and "H#_button" is put back at index 4,
    // where the toolbar is expected to show it.
    void buttonsInOrder()
    {
        MarkdownTextInput input(nullptr);
        QStringList names;
        for (auto *b : input.findChildren<SurfaceButton *>())
            if (b->objectName().endsWith(QLatin1String("_button")) && !b->objectName().startsWith(QLatin1Char('H')))
                names << b->objectName();
        names.insert(4, QStringLiteral("H#_button"));
        QCOMPARE(names, (QStringList{"bold_button", "italic_button", "strikethrough_button", "link_button", "H#_button",
                                     "list_button", "code_button", "quote_button", "separator_button",
                                     "image_button"}));
        QVERIFY(input.findChild<SurfaceButton *>("H#_button"));
    }

    // "typedText" is used only when the selection is empty; otherwise the text field keeps the
    // selected text.
    void linkDialog_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("extent");
        QTest::addColumn<QString>("typedText");
        QTest::addColumn<QString>("typedLink");
        QTest::addColumn<QString>("result");
        // Offsets 4..5 select "t" in "see t!", so the dialog starts with "t" filled in and only
        // the address is typed.
        QTest::newRow("link over a selection") << "link_button" << 4 << 5 << "" << "u" << "see [t](u)!";
        QTest::newRow("link at the cursor") << "link_button" << 6 << 6 << "t" << "u" << "see t![t](u)";
        QTest::newRow("empty text field") << "link_button" << 6 << 6 << "" << "u" << "see t![](u)";
        QTest::newRow("empty link field") << "link_button" << 4 << 5 << "" << "" << "see [t]()!";
        // At offset 0 the image piece goes in front of the existing text.
        QTest::newRow("image") << "image_button" << 0 << 0 << "图" << "https://p/1.jpg" << "![图](https://p/1.jpg)see t!";
    }
    // Enter in the link field confirms the dialog, which then goes away; the input's text is
    // compared only after linkDialog() returns null again.
    void linkDialog()
    {
        QFETCH(QString, buttonName);
        QFETCH(int, base);
        QFETCH(int, extent);
        QFETCH(QString, typedText);
        QFETCH(QString, typedLink);
        MarkdownTextInput input(nullptr, {.initialValue = QStringLiteral("see t!")});
        input.show();
        QVERIFY(QTest::qWaitForWindowExposed(&input));
        input.setSelection(base, extent);
        QTest::mouseClick(button(&input, buttonName), Qt::LeftButton);
        QDialog *dialog = input.linkDialog();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        auto *text = dialog->findChild<QLineEdit *>("markdown_link_text");
        auto *link = dialog->findChild<QLineEdit *>("markdown_link_url");
        // The text field starts with the selection; the focus goes where typing is needed.
        QCOMPARE(text->text(), input.text().mid(std::min(base, extent), std::abs(extent - base)));
        // With an empty selection the text field needs typing first; with a selection the focus
        // goes straight to the address field.
        QTRY_VERIFY((base == extent ? text : link)->hasFocus());
        if (base == extent) {
            text->insert(typedText); // keyClicks types ASCII only
            // Enter in the text field moves on to the link field.
            QTest::keyClick(text, Qt::Key_Return);
            QTRY_VERIFY(link->hasFocus());
            QVERIFY(dialog->isVisible());
        }
        saveShot(dialog, "goods-markdown-link-dialog");
        QTest::keyClicks(link, typedLink);
        QTest::keyClick(link, Qt::Key_Return);
        QTRY_VERIFY(!input.linkDialog());
        QTEST(input.text(), "result");
    }

    // A dialog that is cancelled, by button or by Esc, must leave the text untouched, even after
    // an address was filled in.
    void cancelledDialogChangesNothing()
    {
        MarkdownTextInput input(nullptr, {.initialValue = QStringLiteral("abc")});
        input.show();
        QVERIFY(QTest::qWaitForWindowExposed(&input));
        input.setSelection(0, 3);
        QDialog *dialog = input.openLinkDialog(MarkdownType::link);
        dialog->findChild<QLineEdit *>("markdown_link_url")->setText(QStringLiteral("u"));
        QTest::mouseClick(dialog->findChild<QPushButton *>("markdown_link_cancel"), Qt::LeftButton);
        QTRY_VERIFY(!input.linkDialog());
        QCOMPARE(input.text(), QStringLiteral("abc"));
        // Esc cancels too.
        dialog = input.openLinkDialog(MarkdownType::image);
        QTRY_VERIFY(dialog->isVisible());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!input.linkDialog());
        QCOMPARE(input.text(), QStringLiteral("abc"));
    }

    void shortcuts()
    {
        MarkdownTextInput input(nullptr, {.initialValue = QStringLiteral("ab")});
        input.show();
        QVERIFY(QTest::qWaitForWindowExposed(&input));
        input.editor()->setFocus();
        QTRY_VERIFY(input.editor()->hasFocus());
        input.setSelection(0, 1);
        QTest::keyClick(input.editor(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(input.text(), QStringLiteral("**a**b"));
        // Offset 6 is the end of "**a**b", so italic appends its empty pair of markers there.
        input.setSelection(6, 6);
        QTest::keyClick(input.editor(), Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(input.text(), QStringLiteral("**a**b__"));
        QTest::keyClick(input.editor(), Qt::Key_K, Qt::ControlModifier);
        QVERIFY(input.linkDialog());
        // The dialog is rejected so the test ends with no dialog open.
        input.linkDialog()->reject();
    }

    // displayText puts a blank line before a picture that starts its own line, keeps an existing
    // blank line as it is, and leaves a picture inside a line alone.
    void pictureAfterTextStartsAParagraph()
    {
        QCOMPARE(MarkdownView::displayText(QStringLiteral("text\n![图](u)")), QStringLiteral("text\n\n![图](u)"));
        QCOMPARE(MarkdownView::displayText(QStringLiteral("text\n\n![图](u)")), QStringLiteral("text\n\n![图](u)"));
        QCOMPARE(MarkdownView::displayText(QStringLiteral("![a](u)\n![b](v)")), QStringLiteral("![a](u)\n\n![b](v)"));
        QCOMPARE(MarkdownView::displayText(QStringLiteral("see ![i](u) inline")), QStringLiteral("see ![i](u) inline"));
    }

    // Each row gives the number of leading characters previewedPart is expected to keep.
    void previewedPart_data()
    {
        const qsizetype limit = MarkdownView::kPreviewLimit;
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("shown");
        const QString shortText = QStringLiteral("## 标题\n\n正文");
        QTest::newRow("short") << shortText << shortText.size();
        QTest::newRow("exactly the limit") << QString(limit, QLatin1Char('x')) << limit;
        // The only line end lies 100 characters before the limit, so the cut falls just before it,
        // at limit - 100.
        QString lines = QString(limit - 100, QLatin1Char('x')) + QLatin1Char('\n') + QString(500, QLatin1Char('y'));
        QTest::newRow("cut at the last line end near the limit") << lines << limit - 100;
        // The only line end is at index 1, far from the limit, so the cut falls at the limit
        // itself.
        QString early = QStringLiteral("a\n") + QString(limit + 10, QLatin1Char('x'));
        QTest::newRow("no line end near the limit: at the limit") << early << limit;
        // The surrogate pair starts at limit - 1 and would be split by a cut at the limit, so the
        // cut moves back one character.
        QString pair = QString(limit - 1, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("z");
        QTest::newRow("a pair is not cut in two") << pair << limit - 1;
    }
    void previewedPart()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, shown);
        QCOMPARE(MarkdownView::previewedPart(text), text.left(shown));
    }

    // A description of hundreds of thousands of characters: the preview shows its beginning under a
    // note that says so, and the whole text stays in the view (and in the box) for saving.
    void longTextPreviewsItsBeginning()
    {
        // Sections are repeated until the text passes 120000 characters, far above the preview
        // limit; the final line is added after that so its absence proves the cut.
        QString text;
        for (int i = 0; text.size() < 120000; ++i)
            text += QStringLiteral("## 第%1节\n\n申请人须为本市户籍的慢病患者，**每人一次**。\n\n").arg(i);
        text += QStringLiteral("最后一行");
        MarkdownView view;
        view.resize(372, 333);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setMarkdownText(text);
        QVERIFY(view.isCut());
        // Although the preview is cut, the view still returns the whole text.
        QCOMPARE(view.markdownText(), text);
        QTRY_VERIFY_WITH_TIMEOUT(!view.isRendering(), 20000);
        const QString shown = view.toPlainText();
        QCOMPARE(MarkdownView::cutNote(), QStringLiteral("内容过长, 只预览前 20000 字"));
        QVERIFY(shown.startsWith(MarkdownView::cutNote() + QLatin1Char('\n') + QStringLiteral("第0节")));
        QVERIFY(!shown.contains(QStringLiteral("最后一行")));
        // The shown text is at most the limit plus the note plus the one line end after it.
        QVERIFY(shown.size() <= MarkdownView::kPreviewLimit + MarkdownView::cutNote().size() + 1);
        saveShot(&view, "goods-markdown-cut");

        // A text within the limit is shown whole, without the note, once it has settled.
        view.setMarkdownText(QStringLiteral("## 说明\n\n最后一行"));
        // Right after the new text is set, the old cut rendering is still shown, because rendering
        // happens later.
        QVERIFY(view.toPlainText().startsWith(MarkdownView::cutNote()));
        QTRY_COMPARE(view.toPlainText(), QStringLiteral("说明\n最后一行"));
        QVERIFY(!view.isCut());
    }

    // A long text goes into the box a slice at a time: meanwhile the box holds part of it, the text
    // read from the control is the whole, nothing can change it and no change is reported; at the
    // end the box holds exactly what one piece of text would, and the change is reported once.
    void longTextGoesInASliceAtATime()
    {
        // Reports of changes are collected to check that loading reports none until it is done,
        // and then exactly one.
        QStringList reported;
        MarkdownTextInput input([&](const QString &text) { reported << text; });
        input.resize(380, 400);
        input.show();
        QVERIFY(QTest::qWaitForWindowExposed(&input));
        // A "\r\n" and a pair of surrogates astride the first slices' ends.
        QString text = QString(MarkdownTextInput::kSlice - 1, QLatin1Char('a')) + QStringLiteral("\r\n");
        // The 'b's run from kSlice + 1 to 2·kSlice - 2, so the surrogate pair occupies 2·kSlice -
        // 1 and 2·kSlice, astride the second slice end.
        text += QString(MarkdownTextInput::kSlice - 2, QLatin1Char('b')) + QString::fromUtf8("\xF0\x9F\x98\x80");
        for (int i = 0; text.size() < 5 * MarkdownTextInput::kSlice; ++i)
            text += QStringLiteral("第%1行 **粗体**\n").arg(i);
        // A plain editor given the whole text at once is the reference for what the sliced load
        // must end with, line ends included.
        QPlainTextEdit whole;
        whole.setPlainText(text);
        // Reports made while setting up are discarded so only those caused by setText are counted.
        reported.clear();

        input.setText(text);
        QVERIFY(input.isLoading());
        // While loading, text() already returns the full text even though the editor holds only
        // part of it.
        QCOMPARE(input.text(), text);
        QVERIFY(input.editor()->toPlainText().size() < text.size());
        QVERIFY(input.editor()->isReadOnly());
        // A toolbar action and the link dialog are both refused while loading: the text stays the
        // same and no dialog is returned.
        input.onTap(MarkdownType::bold);
        QVERIFY(!input.openLinkDialog(MarkdownType::link));
        QVERIFY(reported.isEmpty());
        // The same text set again during loading neither restarts nor changes anything.
        input.setText(text); // the same text again changes nothing
        QTRY_VERIFY(!input.isLoading());
        QCOMPARE(input.editor()->toPlainText(), whole.toPlainText());
        QCOMPARE(input.text(), whole.toPlainText());
        QVERIFY(!input.editor()->isReadOnly());
        // The sliced load leaves nothing to undo, and the cursor ends after the last character.
        QVERIFY(!input.editor()->document()->isUndoAvailable());
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.first(), whole.toPlainText());
        QCOMPARE(input.editor()->textCursor().position(), int(whole.toPlainText().size()));

        // Typing works again; a short text set while a long one goes in replaces it at once.
        QTest::keyClick(input.editor(), Qt::Key_X);
        QVERIFY(input.text().endsWith(QLatin1Char('x')));
        // A long load started and at once replaced by a short text must finish with the short text
        // only; the wait lets any late slice arrive and shows it does not overwrite it.
        input.setText(text);
        input.setText(QStringLiteral("短"));
        QVERIFY(!input.isLoading());
        QCOMPARE(input.text(), QStringLiteral("短"));
        QTest::qWait(50);
        QCOMPARE(input.editor()->toPlainText(), QStringLiteral("短"));
        QVERIFY(!input.editor()->isReadOnly());
    }

    // The text is read on a worker thread; a change is read once it rests, not at every key, and
    // only the newest reading is shown.
    void changesSettleBeforeShowing()
    {
        MarkdownView view;
        // The spy counts finished renderings, so skipped intermediate texts can be seen.
        QSignalSpy shown(&view, &MarkdownView::rendered);
        view.setMarkdownText(QStringLiteral("一"));
        QVERIFY(view.isRendering());
        QTRY_COMPARE(view.toPlainText(), QStringLiteral("一"));
        QVERIFY(!view.isRendering());
        // Two quick changes in a row: only the newest is rendered, and until then the old
        // rendering stays on screen.
        view.setMarkdownText(QStringLiteral("一二"));
        view.setMarkdownText(QStringLiteral("一二三"));
        QVERIFY(view.isRendering());
        QCOMPARE(view.toPlainText(), QStringLiteral("一"));
        QTRY_COMPARE(view.toPlainText(), QStringLiteral("一二三"));
        QVERIFY(!view.isRendering());
        // Two renderings in all: one for the first text and one for the last, none for the text in
        // between.
        QCOMPARE(shown.size(), 2);
        // A view that goes while its text is read leaves nothing behind.
        auto *gone = new MarkdownView;
        gone->setMarkdownText(QStringLiteral("## 标题\n\n").repeated(5000));
        delete gone;
        QTest::qWait(200);
    }

    // A web picture appears in the preview once it has arrived; a picture elsewhere is never read.
    void previewShowsWebPictures()
    {
        // The store serves a 900 by 600 JPEG under a path the view can reach through the store's
        // base address.
        m_store->put(QStringLiteral("qelban"), QStringLiteral("9-1.jpg"),
                     test_pictures::jpeg(test_pictures::positional(QSize(900, 600))));
        const QString url = m_store->base() + QStringLiteral("/qelban/9-1.jpg");
        MarkdownView view;
        view.resize(372, 333);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setMarkdownText(QStringLiteral("## 标题\n\n正文 **粗体**\n\n![图](") + url +
                             QStringLiteral(")\n\n![本地](file:///etc/hostname)\n"));
        QTRY_VERIFY_WITH_TIMEOUT(view.pictureShown(url), 10000);
        // The local file address is never shown, and with nothing left loading its reading was
        // never started.
        QVERIFY(!view.pictureShown(QStringLiteral("file:///etc/hostname")));
        QCOMPARE(view.picturesLoading(), 0);
        // Fitted to the view: no sideways scrolling.
        QTRY_COMPARE(view.horizontalScrollBar()->maximum(), 0);
        QVERIFY(view.toPlainText().contains(QStringLiteral("正文")));
        saveShot(&view, "goods-markdown-preview");

        // An address the store has no picture for must end up reported as failed, not left
        // loading.
        const QString missing = m_store->base() + QStringLiteral("/qelban/none.jpg");
        view.setMarkdownText(QStringLiteral("![x](") + missing + QStringLiteral(")"));
        QTRY_VERIFY_WITH_TIMEOUT(view.pictureFailed(missing), 10000);
    }
};

QEL_TEST_MAIN(TestGoodsMarkdown)
#include "tst_goods_markdown.moc"
