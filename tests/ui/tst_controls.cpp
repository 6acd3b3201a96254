// The common controls: what they show, what they let the user type, and whom they call.
#include "controls/button_bar_widget.h"
#include "controls/button_flat_widget.h"
#include "controls/button_widget.h"
#include "controls/check_widget.h"
#include "controls/divider_widget.h"
#include "controls/ex_widget.h"
#include "controls/icon_text_widget.h"
#include "controls/input_widget.h"
#include "controls/list_tile_widget.h"
#include "controls/text_form_widget.h"
#include "controls/text_widget.h"
#include "controls/themed_icon.h"
#include "controls/title_input_widget.h"
#include "controls/title_text_widget.h"
#include "controls/title_widget.h"
#include "i18n/translation.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "ui/app_theme.h"
#include "ui/loading_overlay.h"
#include "utils/date_ext.h"
#include "utils/text_quote.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A shown top-level window holding the controls in a column.
struct Host {
    // Declared before column, so the window exists when the layout is built on it; the window then
    // owns the layout.
    QWidget window;
    QVBoxLayout *column = new QVBoxLayout(&window);
    Host()
    {
        // Margins of 10 and spacing of 8; emptyTextTakesNoSpace reads the spacing back from the
        // layout.
        column->setContentsMargins(10, 10, 10, 10);
        column->setSpacing(8);
    }
    // Adds to the column and hands back the same pointer with its own type, so a test can create,
    // place and keep a control in one line.
    template <class W>
    W *add(W *w)
    {
        column->addWidget(w);
        return w;
    }
    void show()
    {
        // 420 wide and as tall as the column asks.
        window.resize(420, window.sizeHint().height());
        window.show();
        window.activateWindow();
        // Waits until the window is active so focus and key events reach its controls; a failure
        // here is recorded but returns only from show(), not from the calling test.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

// Puts a small heading over the given controls in a column aligned to the start, 8 apart and no
// larger than its content.
QWidget *section(const QString &title, const QList<QWidget *> &controls)
{
    auto *head = new TextWidget(title, 13, 500, ColorRole::outline);
    QList<QWidget *> all{head};
    all += controls;
    return ExListWidget::toColumn(all, {MainAxisAlignment::start, CrossAxisAlignment::start, MainAxisSize::min, 8});
}

// Every control once, as the screens use them.
QWidget *buildGallery()
{
    // The page is unparented and the caller owns it; its background is filled so a screenshot
    // shows the theme's colour rather than transparency.
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(18);
    // The controls need callbacks but nothing is clicked, so all share one empty lambda.
    const auto noop = [] {};

    // The layout options read main-axis alignment, cross-axis alignment, main-axis size and
    // spacing, in that order.
    grid->addWidget(
        section("ButtonWidget",
                {ExListWidget::toRow({ButtonWidget::primary("登录", 120, 40, noop),
                                      ButtonWidget::textFilled("同意", AppColors::base().success, Qt::white, 4, noop),
                                      ButtonWidget::textRoundFilled("保存", ColorRole::primary, noop)},
                                     {MainAxisAlignment::start, CrossAxisAlignment::center, MainAxisSize::min, 10}),
                 ExListWidget::toRow(
                     {ButtonWidget::iconText("add_circle", "添加服务", noop),
                      ButtonWidget::iconTextOutlined("download", "导出", noop, 110, ColorRole::primary),
                      ButtonWidget::textIcon("更多", themedIcon("chevron_right", 18, ColorRole::primary), noop),
                      ButtonWidget::icon(themedIcon("refresh", 22, ColorRole::primary), noop),
                      ButtonWidget::icon(themedIcon("close", 18, ColorRole::onPrimary), noop, ColorRole::error)},
                     {MainAxisAlignment::start, CrossAxisAlignment::center, MainAxisSize::min, 10})}),
        0, 0);
    grid->addWidget(
        section("ButtonFlatWidget",
                {ExListWidget::toRow({new ButtonFlatWidget("添加服务", "add", noop),
                                      new ButtonFlatWidget("保存", "save", noop),
                                      new ButtonFlatWidget("删除", "delete", noop, {.color = ColorRole::error}),
                                      new ButtonFlatWidget("", "refresh", noop)},
                                     {MainAxisAlignment::start, CrossAxisAlignment::center, MainAxisSize::min, 6}),
                 ExListWidget::toRow({new ButtonFlatWidget("刷新", "refresh", noop, {.outlined = true}),
                                      new ButtonFlatWidget("新增    ", "add_business", noop,
                                                           {.color = ColorRole::success, .outlined = true})},
                                     {MainAxisAlignment::start, CrossAxisAlignment::center, MainAxisSize::min, 10})}),
        0, 1);

    // The two bars are stacked with no gap and a divider between, in a fixed width of 360 so the
    // long file name has to be cut at the end of its line.
    auto *bars = new QWidget;
    auto *barColumn = new QVBoxLayout(bars);
    barColumn->setContentsMargins(0, 0, 0, 0);
    barColumn->setSpacing(0);
    barColumn->addWidget(ButtonBarWidget::drop("服务说明.md", ColorRole::primary, noop, noop));
    barColumn->addWidget(new DividerWidget);
    barColumn->addWidget(ButtonBarWidget::drop("一个很长很长的正文图片名称，会在行尾被省略号截断显示",
                                               ColorRole::onSurface, noop, noop));
    bars->setFixedWidth(360);
    grid->addWidget(section("ButtonBarWidget.drop", {ExWidget::card(bars)}), 1, 0);

    // One ticked and one unticked box, then three radios of which only the first matches the group
    // value 1, so exactly one shows as selected.
    auto *check = new CheckWidget("允许代办", true, noop);
    auto *check2 = new CheckWidget("需要发货", false, noop);
    auto *radios = ExListWidget::toRow({new RadioWidget("男", 1, 1, [](const QVariant &) {}),
                                        new RadioWidget("女", 2, 1, [](const QVariant &) {}),
                                        new RadioWidget("未知", 0, 1, [](const QVariant &) {})},
                                       {MainAxisAlignment::start, CrossAxisAlignment::center, MainAxisSize::min, 8});
    grid->addWidget(section("CheckWidget / RadioWidget",
                            {ExListWidget::toRow({check, check2}, {MainAxisAlignment::start, CrossAxisAlignment::center,
                                                                   MainAxisSize::min, 12}),
                             radios}),
                    1, 1);

    // A place label with a smaller icon and text and a highlighted icon; the other icon-text
    // widget keeps the defaults.
    IconTextOptions pin;
    pin.icon = "place";
    pin.iconSize = 14;
    pin.textSize = 13;
    pin.iconColor = ColorRole::highlight;
    // The same SVG is shown once as drawn and once tinted grey.
    auto *icons = ExListWidget::toRow(
        {IconWidget::icon("storefront", 28, AppColors::primary()), themedIcon("favorite", 28, ColorRole::highlight),
         IconWidget::svg(":/assets/images/logo.svg", 28), IconWidget::svg(":/assets/images/logo.svg", 28, Qt::gray),
         new IconTextWidget("4.8 分"), new IconTextWidget("上海市浦东新区", pin)},
        {MainAxisAlignment::start, CrossAxisAlignment::center, MainAxisSize::min, 12});
    // The empty text stays hidden and takes no room, as emptyTextTakesNoSpace checks.
    auto *texts = ExListWidget::toColumn(
        {new TextWidget("正文 14 号字，常规字重。", 14),
         (new TextWidget("最多两行的长文本：项目介绍会在第二行的末尾以省略号结束，避免撑开卡片的高度，也保证列表整齐。",
                         14))
             ->setMaxLines(2)
             ->setOverflow(TextOverflow::ellipsis),
         TextWidget::button("文字按钮样式"), new TextWidget(""),
         new TextWidget("高亮 16/500", 16, 500, ColorRole::highlight)},
        {MainAxisAlignment::start, CrossAxisAlignment::stretch, MainAxisSize::min, 4});
    // The fixed width makes the two-line text wrap and end in an ellipsis.
    texts->setFixedWidth(360);
    grid->addWidget(section("IconWidget / IconTextWidget / TextWidget", {icons, texts}), 2, 0);

    grid->addWidget(
        section("TitleWidget / TitleTextWidget",
                {new TitleWidget("项目名称:", 90, "关爱老人免费体检"), new TitleWidget("状态:", 90),
                 new TitleTextWidget("申请人:", 90, "张三（13800138000）", 200),
                 new TitleTextWidget("地址:", 90, "上海市浦东新区世纪大道 100 号 环球金融中心 25 楼", 200)}),
        2, 1);

    // A numeric price with a unit note after the field.
    TitleInputOptions price;
    price.numeric = true;
    price.text = "128.5";
    price.note = "元";
    TitleInputOptions name;
    name.maxLength = 20;
    name.text = "关爱老人免费体检";
    // The validator returns a message for empty text and an empty string to accept; validating at
    // once puts the error into the gallery's picture.
    TitleInputOptions bad;
    bad.validator = [](const QString &t) { return t.isEmpty() ? QStringLiteral("必填项") : QString(); };
    auto *badInput = new TitleInputWidget("联系人:", 90, 220, bad);
    badInput->validate();
    grid->addWidget(section("TitleInputWidget", {new TitleInputWidget("名称:", 90, 220, name),
                                                 new TitleInputWidget("价格:", 90, 120, price), badInput}),
                    3, 0);

    InputOptions search;
    search.prefix = themedIcon("search", 20, ColorRole::secondary);
    InputOptions bordered;
    bordered.type = InputWidgetType::textBorder;
    bordered.text = "已填写的内容";
    InputOptions multi;
    multi.type = InputWidgetType::textBorder;
    multi.maxLines = 3;
    multi.minLines = 2;
    multi.suffix = themedIcon("edit_note", 20, ColorRole::secondary);
    auto *inputs = ExListWidget::toColumn(
        {new InputWidget("搜索项目", search), new InputWidget("备注", bordered), new InputWidget("多行输入", multi)},
        {MainAxisAlignment::start, CrossAxisAlignment::stretch, MainAxisSize::min, 6});
    inputs->setFixedWidth(360);
    grid->addWidget(section("InputWidget", {inputs}), 3, 1);

    // The account field is validated while still empty, so it shows its error too; the password
    // field starts with text, which is obscured.
    TextFormOptions acct;
    acct.prefixIcon = "person";
    acct.validator = Validator::valRequired(20);
    TextFormOptions pwd;
    pwd.prefixIcon = "lock";
    pwd.obscureText = true;
    pwd.text = "secret";
    auto *acctField = new TextFormWidget("手机号/邮箱", acct);
    acctField->validate();
    auto *forms = ExListWidget::toColumn({acctField, new TextFormWidget("输入密码", pwd)},
                                         {MainAxisAlignment::start, CrossAxisAlignment::stretch, MainAxisSize::min, 8});
    forms->setFixedWidth(360);
    grid->addWidget(section("TextFormWidget", {forms}), 4, 0);

    auto *tile = new ListTileWidget(IconWidget::icon("account_circle", 40, AppColors::primary()), "张三", "13800138000",
                                    toDateString(QDate(2024, 3, 5)));
    tile->setFixedWidth(360);
    // The tile is made tappable first and then laid on a card.
    auto *tapCard = ExWidget::card(ExWidget::inkWell(tile, [] {}));
    grid->addWidget(section("ListTileWidget / card / inkWell", {tapCard}), 4, 1);
    return page;
}

} // namespace

// Each private slot is a test; the theme goes back to light after every one, since some switch to
// dark.
class TestControls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Chinese is selected so the validators' messages match the Chinese texts compared below.
        Translation::setLanguage("zh");
        AppTheme::instance().apply(AppTheme::light());
    }
    // Several tests switch to the dark theme; restoring light after each keeps later colour checks
    // independent of order.
    void cleanup() { AppTheme::instance().apply(AppTheme::light()); }

    // ------------------------------------------------------------------ text

    void emptyTextTakesNoSpace()
    {
        Host host;
        auto *above = host.add(new TextWidget("上"));
        auto *empty = host.add(new TextWidget(""));
        auto *below = host.add(new TextWidget("下"));
        host.column->addStretch();
        host.show();
        // An empty text hides itself, so the layout gives it neither height nor spacing.
        QVERIFY(empty->isHidden());
        // bottom() is the last pixel row, so below.y() minus (above.bottom() + 1) is the gap: with
        // spacing 8, a text at y 10 and 20 tall ends at 29 and the next must start at 38, so the
        // hidden text adds no second gap.
        QCOMPARE(below->y() - above->geometry().bottom() - 1, host.column->spacing());

        empty->setText("中");
        // Setting text shows it again, between its neighbours.
        QTRY_VERIFY(empty->isVisible());
        QVERIFY(below->y() > empty->geometry().bottom());
        empty->setText("");
        QVERIFY(empty->isHidden());
        // Emptied again, it hides and asks for no size at all.
        QCOMPARE(empty->sizeHint(), QSize(0, 0));
    }

    // A text made empty before it has a parent still shows once it gets one and a text.
    void textWithoutParentShowsLater()
    {
        // A widget hidden explicitly stays hidden when its parent is shown, so setting text before
        // a parent exists must undo the hiding the empty text caused.
        auto *t = new TextWidget("");
        t->setText("后来的文字");
        Host host;
        host.add(t);
        host.show();
        QVERIFY(t->isVisible());
        QVERIFY(t->height() > 0);
    }

    void lineLimits_data()
    {
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<bool>("softWrap");
        QTest::addColumn<int>("overflow");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("endsWithEllipsis");
        // maxLines 0 means no limit, so the text wraps onto more than three lines at 200 px; two
        // lines with ellipsis end in "…", with clip they do not; no wrap with ellipsis leaves a
        // single elided line.
        QTest::newRow("wraps freely") << 0 << true << int(TextOverflow::clip) << -1 << false;
        QTest::newRow("two lines, ellipsis") << 2 << true << int(TextOverflow::ellipsis) << 2 << true;
        QTest::newRow("two lines, clipped") << 2 << true << int(TextOverflow::clip) << 2 << false;
        QTest::newRow("one line, no wrap, ellipsis") << 0 << false << int(TextOverflow::ellipsis) << 1 << true;
    }
    void lineLimits()
    {
        QFETCH(int, maxLines);
        QFETCH(bool, softWrap);
        QFETCH(int, overflow);
        QFETCH(int, lines);
        QFETCH(bool, endsWithEllipsis);
        // 96 characters, far more than two lines of 200 px hold at 14 px.
        const QString text = QString("健康服务项目介绍").repeated(12);
        TextWidget t(text, 14);
        t.setMaxLines(maxLines)->setSoftWrap(softWrap)->setOverflow(TextOverflow(overflow));
        // The lines the text would show at 200 px wide.
        const QStringList shown = t.visibleLines(200);
        if (lines < 0)
            QVERIFY(shown.size() > 3);
        else
            QCOMPARE(shown.size(), lines);
        QCOMPARE(shown.last().endsWith(QStringLiteral("…")), endsWithEllipsis);
        const QFontMetrics fm(t.textFont());
        // A line neither wrapped nor elided may run past the width; every other line must fit in
        // 200 px.
        for (const QString &line : shown)
            QVERIFY(!softWrap && !endsWithEllipsis ? true : fm.horizontalAdvance(line) <= 200);
        // While wrapping, the height for a width is one line spacing per shown line, so two
        // limited lines give twice the font's line spacing.
        if (softWrap)
            QCOMPARE(t.heightForWidth(200), shown.size() * fm.lineSpacing());
    }

    // Stored text of any length: a label keeps its beginning only, and wraps and sizes that much.
    void longTextIsQuoted()
    {
        // One million characters.
        const QString huge = QStringLiteral("1:").repeated(500000);
        Host host;
        auto *t = host.add(new TextWidget(huge, 14));
        host.show();
        // The label holds the quoted form, not the stored text, and the accessible name is that
        // same text.
        QCOMPARE(t->text(), TextQuote::quote(huge));
        QCOMPARE(t->accessibleName(), t->text());
        QVERIFY(t->isCut());
        QVERIFY(t->height() > 0);
        // However long the stored text, the height asked for at 200 px stays within kLimit + 1
        // line spacings.
        QVERIFY(t->heightForWidth(200) <= (TextQuote::kLimit + 1) * QFontMetrics(t->textFont()).lineSpacing());
        t->setText(QStringLiteral("短"));
        // A short text clears the cut state.
        QVERIFY(!t->isCut());
    }

    // A text cut short or elided shows what it holds in a tooltip; one shown whole leaves the
    // tooltip to its parent.
    void cutTextHasATooltip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("own");
        // A text that fits leaves the tooltip to its parent; a one-line text elided at 200 px, a
        // two-line text wrapped past its lines and a text longer than the quote limit each show
        // their own.
        QTest::newRow("fits") << "血常规" << false << false;
        QTest::newRow("elided at the width") << QString("健康服务项目介绍").repeated(8) << false << true;
        QTest::newRow("wrapped past its lines") << QString("健康服务项目介绍").repeated(20) << true << true;
        QTest::newRow("longer than a label quotes") << QString("x").repeated(TextQuote::kLimit + 50) << true << true;
    }
    void cutTextHasATooltip()
    {
        QFETCH(QString, text);
        QFETCH(bool, wrap);
        QFETCH(bool, own);
        QWidget parent;
        parent.setToolTip(QStringLiteral("父"));
        // The empty braces leave the colour at its default; the parent owns the text and deletes
        // it.
        auto *t = new TextWidget(text, 14, 400, {}, &parent);
        t->setSoftWrap(wrap)->setMaxLines(wrap ? 2 : 1)->setOverflow(TextOverflow::ellipsis);
        // 200 wide and exactly two lines tall, the room the wrapping rows are measured against.
        t->setGeometry(0, 0, 200, 2 * QFontMetrics(t->textFont()).lineSpacing());
        parent.resize(220, 80);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QCOMPARE(t->isCut(), own);
        // A tooltip help event is sent straight to the text instead of hovering the mouse.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), t->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(t, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        // An own tooltip shows the quoted text converted from plain to rich text; otherwise the
        // event passes on and the parent's tooltip appears.
        QCOMPARE(QToolTip::text(), own ? Qt::convertFromPlainText(TextQuote::quote(text), Qt::WhiteSpaceNormal)
                                       : QStringLiteral("父"));
        // Hidden before the next row, so that row's check cannot see this row's tooltip.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // A message quoting what a record or the backend holds says at most as much as a label does.
    void messagesQuoteLongTexts()
    {
        // The global loading view is saved and put back at the end, so whatever the overlay did to
        // it, later tests report to the recording view again.
        LoadingView *recording = Loading::view();
        QWidget window;
        window.resize(600, 400);
        auto *overlay = new LoadingOverlay(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The long tail makes the message far longer than the quote limit.
        const QString message = QStringLiteral("操作数据失败:(1)") + QString(400000, QLatin1Char('m'));
        overlay->showToast(message);
        // A toast and an error both show the quoted text; a short message below stays as it is.
        QCOMPARE(overlay->text(), TextQuote::quote(message));
        overlay->showError(message);
        QCOMPARE(overlay->text(), TextQuote::quote(message));
        overlay->showError(QStringLiteral("保存失败"));
        QCOMPARE(overlay->text(), QStringLiteral("保存失败"));
        overlay->grab(); // painted without holding the window
        overlay->clear();
        Loading::setView(recording);
    }

    void textStyles()
    {
        // The button text style: 14 px, weight 500, the theme's secondary colour and a CJK sans
        // family.
        auto *b = TextWidget::button("确定");
        QCOMPARE(b->textSize(), 14);
        QCOMPARE(b->weight(), 500);
        QCOMPARE(b->effectiveColor(), AppColors::secondary());
        QCOMPARE(b->textFont().family(), QStringLiteral("Noto Sans CJK SC"));
        // Created without a parent, so the test deletes it.
        delete b;
        // Theme colours are read when painting, so a theme switch recolours the text.
        TextWidget t("文字");
        QCOMPARE(t.effectiveColor(), QColor(0xFF1B1B1Fu));
        AppTheme::instance().apply(AppTheme::dark());
        QCOMPARE(t.effectiveColor(), QColor(0xFFC7C6CAu));
    }

    void drawnWeightLooksAsAsked_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("weight");
        // Ten rows, sizes 14 and 16 for each weight from 300 to 700, tagged like "14 px, weight
        // 300".
        for (int weight : {300, 400, 500, 600, 700})
            for (int size : {14, 16})
                QTest::addRow("%d px, weight %d", size, weight) << size << weight;
    }
    // A text's weight may be replaced by the face it is drawn with, never drawn differently.
    void drawnWeightLooksAsAsked()
    {
        QFETCH(int, size);
        QFETCH(int, weight);
        // The font as asked for, built directly on the app's family.
        QFont asked(AppTextStyles::family());
        asked.setPixelSize(size);
        asked.setWeight(QFont::Weight(weight));
        const QFont drawn = AppTextStyles::font(size, weight);
        // The app's font may carry a lower weight than asked, never a higher one.
        QVERIFY(drawn.weight() == weight || drawn.weight() < weight);
        // Draws Chinese, Latin letters and digits in black on white in a 240 by 40 image.
        const auto render = [](const QFont &font) {
            QImage image(240, 40, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter p(&image);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("管理后台 Sign in 1024"));
            return image;
        };
        // The two images must match pixel for pixel, so whatever weight the app's font carries, it
        // draws exactly what the asked weight draws.
        QCOMPARE(render(drawn), render(asked));
    }

    void iconTextShrinksToFit()
    {
        // Default options: a star icon of 12 px and a gap of 5.
        IconTextWidget w("上海市浦东新区世纪大道");
        QCOMPARE(w.options().icon, QStringLiteral("star"));
        QCOMPARE(w.options().iconSize, 12);
        QCOMPARE(w.options().gap, 5);
        // At its natural size no scaling applies.
        const QSize natural = w.sizeHint();
        w.resize(natural);
        QCOMPARE(w.scale(), 1.0);
        w.resize(natural.width() / 2, natural.height());
        // At half the natural width the content scales to about one half.
        QVERIFY(qAbs(w.scale() - 0.5) < 0.01);

        TitleWidget title("很长的标题文字:", 60, "值");
        title.resize(title.sizeHint());
        QCOMPARE(title.scale(), 1.0);
        title.resize(title.sizeHint().width() / 2, title.sizeHint().height());
        // A title squeezed to half its hint scales down to at most about half as well.
        QVERIFY(title.scale() < 0.51);
    }

    // ------------------------------------------------------------------ typing rules

    void typingFilter_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("result"); // "<refused>" when the keystroke is refused
        const QString refused = "<refused>";
        // Each row gives the current text, the text a keystroke or paste would make, whether the
        // field is numeric, the length limit (0 for none) and what the field ends up holding.
        QTest::newRow("digit") << "12"
                               << "123" << true << 0 << "123";
        QTest::newRow("decimal point") << "12"
                                       << "12." << true << 0 << "12.";
        // A disallowed character is dropped from the proposal, which leaves the current text,
        // instead of the keystroke being refused.
        QTest::newRow("letter") << "12"
                                << "12a" << true << 0 << "12";
        // Numeric fields keep only digits and points, so "-5" becomes "5" and "1,5" becomes "15".
        QTest::newRow("minus") << ""
                               << "-5" << true << 0 << "5";
        QTest::newRow("comma") << "1"
                               << "1,5" << true << 0 << "15";
        // The full-width digit lies outside the ASCII range 0-9 and is dropped.
        QTest::newRow("wide digit") << "1" << QStringLiteral("1２") << true << 0 << "1";
        // A mixed paste keeps only its digits and point, leaving "1280.50".
        QTest::newRow("paste mixed") << ""
                                     << "¥1,280.50元" << true << 0 << "1280.50";
        QTest::newRow("numeric has no length limit") << "12345"
                                                     << "123456" << true << 3 << "123456";
        QTest::newRow("below the limit") << "abc"
                                         << "abcd" << false << 4 << "abcd";
        // Typing into text already at the limit is refused, while a longer paste into shorter text
        // is cut to the limit.
        QTest::newRow("at the limit") << "abcd"
                                      << "abcde" << false << 4 << refused;
        QTest::newRow("paste cut to the limit") << "ab"
                                                << "abcdefg" << false << 4 << "abcd";
        // A shorter result is let through even when it is still over the limit.
        QTest::newRow("deleting is always allowed") << "abcdef"
                                                    << "abcde" << false << 4 << "abcde";
        // The limit counts characters, not UTF-16 units: an emoji is two units but counts once,
        // and a cut never splits it, so "ab" plus three emoji at limit 3 keeps one.
        QTest::newRow("Chinese characters count one each")
            << QStringLiteral("一二三") << QStringLiteral("一二三四") << false << 4 << QStringLiteral("一二三四");
        QTest::newRow("an emoji counts once")
            << "abc" << QStringLiteral("abc😀") << false << 4 << QStringLiteral("abc😀");
        QTest::newRow("a cut keeps the emoji whole")
            << "ab" << QStringLiteral("ab😀😀😀") << false << 3 << QStringLiteral("ab😀");
        // 500 characters pass when there is no limit.
        QTest::newRow("no limit") << "" << QString(500, 'x') << false << 0 << QString(500, 'x');
    }
    void typingFilter()
    {
        QFETCH(QString, current);
        QFETCH(QString, proposed);
        QFETCH(bool, numeric);
        QFETCH(int, maxLength);
        QFETCH(QString, result);
        // A numeric field has no length limit, as TitleInputWidget builds it.
        const auto out = TextField::filterTyping(
            current, proposed, numeric ? QRegularExpression("[0-9.]") : QRegularExpression(), numeric ? 0 : maxLength);
        // A refused keystroke comes back without a value and shows as the marker; text fields pass
        // an empty pattern, which the rows show filters no character.
        QCOMPARE(out ? *out : QStringLiteral("<refused>"), result);
    }

    void numericTitleInput()
    {
        QString changed;
        TitleInputOptions o;
        o.numeric = true;
        o.maxLength = 3;
        o.onChanged = [&changed](const QString &t) { changed = t; };
        // The length limit of 3 is set, but the numeric field does not apply it.
        TitleInputWidget w("价格:", 80, 120, o);
        w.show();
        QLineEdit *edit = w.field()->lineEdit();
        QVERIFY(edit);
        // Numeric fields align their text to the right, other fields do not.
        QVERIFY(edit->alignment() & Qt::AlignRight);
        edit->setFocus();
        // Letters and the minus are dropped key by key, leaving "12.567", six characters despite
        // the limit of 3; the change callback sees the final text.
        QTest::keyClicks(edit, "1a2b.5c-67");
        QCOMPARE(w.text(), QStringLiteral("12.567"));
        QCOMPARE(changed, QStringLiteral("12.567"));
    }

    void lengthLimitedTitleInput()
    {
        TitleInputOptions o;
        o.maxLength = 20;
        TitleInputWidget w("名称:", 80, 240, o);
        w.show();
        QLineEdit *edit = w.field()->lineEdit();
        QVERIFY(!(edit->alignment() & Qt::AlignRight));
        // Twenty keystrokes fill the field to its limit, so the next one is refused.
        QTest::keyClicks(edit, QString(20, 'a'));
        QCOMPARE(w.text().size(), 20);
        QTest::keyClicks(edit, "b");
        QCOMPARE(w.text(), QString(20, 'a'));
        // Text set by the program is not cut; typing into it stays refused, deleting works.
        w.setText(QString(25, 'c'));
        QCOMPARE(w.text().size(), 25);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(w.text().size(), 24);
    }

    void multiLineLengthLimit()
    {
        TitleInputOptions o;
        o.maxLength = 5;
        // More than one line makes the field a plain-text editor instead of a line edit.
        o.maxLines = 3;
        TitleInputWidget w("备注:", 80, 240, o);
        w.show();
        QPlainTextEdit *edit = w.field()->plainEdit();
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClicks(edit, "abc");
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, "defg");
        // The newline counts toward the limit of 5: a, b, c, the newline and d fill it, and "efg"
        // is refused.
        QCOMPARE(w.text(), QStringLiteral("abc\nd"));
    }

    // ------------------------------------------------------------------ form fields

    void formValidation()
    {
        TextFormOptions acct;
        acct.validator = Validator::valRequired(20);
        acct.prefixIcon = "person";
        TextFormOptions pwd;
        pwd.validator = Validator::valRequired(20);
        pwd.obscureText = true;
        pwd.autofocus = true; // the second field, which the window would not focus by itself
        Host host;
        auto *a = host.add(new TextFormWidget("手机号/邮箱", acct));
        auto *p = host.add(new TextFormWidget("输入密码", pwd));
        host.show();
        // QTRY waits for the focus that arrives after the window shows.
        QTRY_VERIFY(p->field()->editorHasFocus());
        QVERIFY(p->field()->lineEdit()->echoMode() == QLineEdit::Password);
        QVERIFY(p->isObscured());

        // Before any validation the account field shows no error and its error label takes no
        // room.
        QVERIFY(a->errorText().isEmpty());
        QVERIFY(a->errorLabel()->isHidden());
        const int heightBefore = a->height();
        QTest::keyClicks(p->field()->lineEdit(), "ab");
        // validateAll checks every field rather than stopping at the first failure, so both fields
        // get a message.
        QVERIFY(!FormField::validateAll({a, p}));
        QCOMPARE(a->errorText(), QStringLiteral("必填项"));
        // Two characters draw the too-short message.
        QCOMPARE(p->errorText(), QStringLiteral("长度少于 3"));
        QTRY_VERIFY(a->errorLabel()->isVisible());
        // The shown error label makes the field taller.
        QTRY_VERIFY(a->height() > heightBefore);

        // The message follows the text once shown.
        QTest::keyClicks(a->field()->lineEdit(), "138");
        QVERIFY(a->errorText().isEmpty());
        // A trailing space is accepted and kept in the text.
        QTest::keyClicks(p->field()->lineEdit(), "c ");
        QVERIFY(FormField::validateAll({a, p}));
        QCOMPARE(p->text(), QStringLiteral("abc "));
    }

    void inputKinds()
    {
        QString submitted;
        InputOptions plain;
        plain.onSubmitted = [&submitted](const QString &t) { submitted = t; };
        InputWidget a("搜索", plain);
        // A plain input has no border colour set.
        QVERIFY(!a.look().borderColor.isSet());
        // The hint text becomes the placeholder.
        QCOMPARE(a.placeholder(), QStringLiteral("搜索"));
        a.show();
        QTest::keyClicks(a.lineEdit(), "tijian");
        QTest::keyClick(a.lineEdit(), Qt::Key_Return);
        // Return hands the typed text to onSubmitted.
        QCOMPARE(submitted, QStringLiteral("tijian"));

        InputOptions bordered;
        bordered.type = InputWidgetType::textBorder;
        bordered.readOnly = true;
        bordered.maxLines = 4;
        InputWidget b("备注", bordered);
        // The bordered kind uses the surface-variant colour with radius 5; with several lines and
        // read-only set it is a read-only plain-text editor whose text uses the secondary colour.
        QCOMPARE(b.look().borderColor.resolve(), AppColors::surfaceVariant());
        QCOMPARE(b.look().radius, 5);
        QVERIFY(b.plainEdit() && b.plainEdit()->isReadOnly());
        QCOMPARE(b.look().textColor.resolve(), AppColors::secondary());
    }

    // ------------------------------------------------------------------ buttons and choices

    void buttonSizes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QSize>("size");
        // primary keeps its given 120 by 40 even for a long label; textRoundFilled and textIcon
        // have their own fixed sizes; iconTextOutlined takes the passed width of 150 at height 40.
        QTest::newRow("primary") << int(ButtonWidgetType::primary) << QSize(120, 40);
        QTest::newRow("textRoundFilled") << int(ButtonWidgetType::textRoundFilled) << QSize(60, 36);
        QTest::newRow("textIcon") << int(ButtonWidgetType::textIcon) << QSize(60, 32);
        QTest::newRow("iconTextOutlined") << int(ButtonWidgetType::iconTextOutlined) << QSize(150, 40);
    }
    void buttonSizes()
    {
        QFETCH(int, kind);
        QFETCH(QSize, size);
        int taps = 0;
        const auto tap = [&taps] { ++taps; };
        ButtonWidget *b = nullptr;
        switch (ButtonWidgetType(kind)) {
        case ButtonWidgetType::primary:
            b = ButtonWidget::primary("一个非常非常长的按钮文字", 120, 40, tap);
            break;
        case ButtonWidgetType::textRoundFilled:
            b = ButtonWidget::textRoundFilled("保存", ColorRole::primary, tap);
            break;
        case ButtonWidgetType::textIcon:
            b = ButtonWidget::textIcon("更多", IconWidget::icon("chevron_right", 18), tap);
            break;
        default:
            b = ButtonWidget::iconTextOutlined("download", "导出", tap, 150);
            break;
        }
        Host host;
        // Aligned left so the column does not stretch the button to its own width.
        host.add(ExWidget::alignLeft(b));
        host.show();
        QCOMPARE(b->kind(), ButtonWidgetType(kind));
        QCOMPARE(b->size(), size);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(taps, 1);
        // A focused button also fires on Space; QTRY allows the tap to arrive later.
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Space);
        QTRY_COMPARE(taps, 2);
        // A disabled button ignores clicks.
        b->setEnabled(false);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(taps, 2);
    }

    void buttonColours()
    {
        auto *p = ButtonWidget::primary("登录", 120, 40, [] {});
        QCOMPARE(p->background().resolve(), AppColors::primary());
        // The primary button has radius 6 and its label uses the on-primary colour.
        QCOMPARE(p->radius(), 6);
        QCOMPARE(p->label()->effectiveColor(), AppColors::onPrimary());
        auto *green = ButtonWidget::primary(
            "同意", 80, 32, [] {}, QColor(0xFF4CAF50u));
        // A passed colour replaces the primary background.
        QCOMPARE(green->background().resolve(), QColor(0xFF4CAF50u));
        auto *iconText = ButtonWidget::iconText("add", "添加", [] {});
        // The icon-text label has a fixed colour and 15 px text.
        QCOMPARE(iconText->label()->effectiveColor(), QColor(0xFF4CAF50u));
        QCOMPARE(iconText->label()->textSize(), 15);
        auto *round = ButtonWidget::textRoundFilled("存", Qt::red, [] {});
        // textRoundFilled uses radius 5.
        QCOMPARE(round->radius(), 5);
        // Theme roles are read when painting.
        AppTheme::instance().apply(AppTheme::dark());
        // The button's colours follow the dark theme without the button being rebuilt.
        QCOMPARE(p->background().resolve(), QColor(0xFFACC7FFu));
        QCOMPARE(p->label()->effectiveColor(), QColor(0xFF002F67u));
        // All four were created without parents and are deleted here.
        delete p;
        delete green;
        delete iconText;
        delete round;
    }

    void flatButton()
    {
        int taps = 0;
        auto *labelled = new ButtonFlatWidget("保存", "save", [&taps] { ++taps; });
        // Default flat button: primary colour, 15 px label at weight 500, no border, radius 3.
        QCOMPARE(labelled->effectiveColor(), AppColors::primary());
        QCOMPARE(labelled->label()->textSize(), 15);
        QCOMPARE(labelled->label()->weight(), 500);
        QCOMPARE(labelled->borderWidth(), 0);
        QCOMPARE(labelled->radius(), 3);

        auto *iconOnly = new ButtonFlatWidget("", "refresh", [&taps] { ++taps; });
        auto *outlined = new ButtonFlatWidget("刷新", "refresh", [] {}, {.outlined = true});
        auto *outlinedRed = new ButtonFlatWidget("删除", "delete", [] {}, {.color = Qt::red, .outlined = true});
        auto *sized = new ButtonFlatWidget("删除", "delete", [] {}, {.width = 100, .height = 44});
        Host host;
        for (QWidget *w : QList<QWidget *>{labelled, iconOnly, outlined, outlinedRed, sized})
            host.add(ExWidget::alignLeft(w));
        host.show();
        // With empty text the label hides and the button is narrower than a labelled one.
        QVERIFY(iconOnly->label()->isHidden());
        QVERIFY(iconOnly->width() < labelled->width());
        // Outlined buttons draw a 2 px border in the outline colour, or in the passed colour when
        // one is given.
        QCOMPARE(outlined->borderWidth(), 2);
        QCOMPARE(outlined->effectiveBorderColor(), AppColors::outline());
        QCOMPARE(outlinedRed->effectiveBorderColor(), QColor(Qt::red));
        // Width and height fix the size.
        QCOMPARE(sized->size(), QSize(100, 44));
        QTest::mouseClick(iconOnly, Qt::LeftButton);
        QTest::mouseClick(labelled, Qt::LeftButton);
        // Each click calls its own button's callback once.
        QCOMPARE(taps, 2);
    }

    void dropBar()
    {
        int deletes = 0;
        int taps = 0;
        auto *bar = ButtonBarWidget::drop(
            "说明图片 1", ColorRole::primary, [&deletes] { ++deletes; }, [&taps] { ++taps; });
        Host host;
        host.add(bar);
        host.show();
        // The drop bar is 50 tall.
        QCOMPARE(bar->height(), 50);
        QCOMPARE(bar->kind(), ButtonBarWidgetType::drop);
        ButtonWidget *del = bar->findChild<ButtonWidget *>("drop_delete");
        QVERIFY(del);
        // The delete button sits at the bar's right end, its right edge within 30 px of it.
        QVERIFY(del->geometry().right() > bar->width() - 30);
        QTest::mouseClick(del, Qt::LeftButton);
        QCOMPARE(deletes, 1);
        // A click on delete calls only the delete callback, not the bar's tap.
        QCOMPARE(taps, 0);
        // A click on the bar's text area calls only the tap.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(30, 25));
        QCOMPARE(taps, 1);
        QCOMPARE(deletes, 1);
    }

    void checkCallsOwner()
    {
        bool value = false;
        // Declared before the lambda so the lambda captures the variable by reference and sees the
        // widget assigned to it.
        CheckWidget *check = nullptr;
        // The callback flips the owner's value and writes it back; the widget does not change its
        // own state.
        check = new CheckWidget("允许代办", value, [&] {
            value = !value;
            check->setValue(value);
        });
        int untouched = 0;
        auto *fixed = new CheckWidget("不变", true, [&untouched] { ++untouched; });
        Host host;
        host.add(check);
        host.add(fixed);
        host.show();
        // This click turns the value true; the next one, at the label's centre in row coordinates,
        // turns it back to false.
        QTest::mouseClick(check->label(), Qt::LeftButton); // the label lets the tap through to the row
        QTest::mouseClick(check, Qt::LeftButton, {}, check->label()->geometry().center());
        QVERIFY(!value);
        // A click over the box near the left edge toggles again.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(16, check->height() / 2));
        QVERIFY(value);
        QVERIFY(check->value());
        // The owner decides: a box whose owner keeps its value stays as it was.
        QTest::mouseClick(fixed, Qt::LeftButton, {}, QPoint(16, fixed->height() / 2));
        // The fixed box's owner only counts taps, so the box stays ticked.
        QCOMPARE(untouched, 1);
        QVERIFY(fixed->value());
    }

    void radioLabelSelects()
    {
        QVariant group = 1;
        QList<RadioWidget *> radios;
        // The shared callback records the chosen value and hands it to every radio, which compare
        // it with their own.
        const auto changed = [&](const QVariant &v) {
            group = v;
            for (RadioWidget *r : radios)
                r->setGroupValue(v);
        };
        Host host;
        for (const auto &[label, value] : QList<QPair<QString, int>>{{"男", 1}, {"女", 2}, {"未知", 0}})
            radios << host.add(new RadioWidget(label, value, group, changed));
        host.show();
        QCOMPARE(radios[0]->height(), 32);
        // The first radio matches the starting group value 1.
        QVERIFY(radios[0]->isSelected());
        // A click on the label selects like a click on the circle, and afterwards only one radio
        // is selected.
        QTest::mouseClick(radios[1], Qt::LeftButton, {}, radios[1]->label()->geometry().center());
        QCOMPARE(group, QVariant(2));
        QVERIFY(radios[1]->isSelected());
        QVERIFY(!radios[0]->isSelected());
        QTest::mouseClick(radios[2], Qt::LeftButton, {}, QPoint(8, 16));
        QCOMPARE(group, QVariant(0));
    }

    // ------------------------------------------------------------------ layout shorthands

    void insets_data()
    {
        QTest::addColumn<QMargins>("resolved");
        QTest::addColumn<QMargins>("expected");
        // A single side beats horizontal or vertical, which beat all; an unset side is 0, and a
        // side set to 0, like bottom below, still counts as set.
        QTest::newRow("all") << Insets{.all = 8}.resolve() << QMargins(8, 8, 8, 8);
        QTest::newRow("across and down") << Insets{.horizontal = 16, .vertical = 10}.resolve()
                                         << QMargins(16, 10, 16, 10);
        QTest::newRow("single side wins over across")
            << Insets{.horizontal = 16, .left = 4}.resolve() << QMargins(4, 0, 16, 0);
        QTest::newRow("single side wins over all") << Insets{.all = 5, .bottom = 0}.resolve() << QMargins(5, 5, 5, 0);
        // vertical 1 overrides all 5 for top and bottom only.
        QTest::newRow("down over all") << Insets{.all = 5, .vertical = 1}.resolve() << QMargins(5, 1, 5, 1);
        QTest::newRow("nothing") << Insets{}.resolve() << QMargins();
    }
    void insets()
    {
        QFETCH(QMargins, resolved);
        QFETCH(QMargins, expected);
        QCOMPARE(resolved, expected);
    }

    void tightIsAlways100Wide()
    {
        // tight fixes the width at 100 and the height at the given value, whatever the content.
        auto *wide = ExWidget::tight(new TextWidget(QString("很长的文字").repeated(10)), 30);
        auto *narrow = ExWidget::tight(new TextWidget("短"), 24);
        auto *padded = ExWidget::padding(new TextWidget("内容"), Insets{.horizontal = 16, .vertical = 10});
        auto *row = ExListWidget::toRow({wide, narrow, padded});
        Host host;
        host.add(row);
        host.show();
        QCOMPARE(wide->size(), QSize(100, 30));
        QCOMPARE(narrow->size(), QSize(100, 24));
        // tightSize caps the size at 30 by 30.
        QCOMPARE(ExWidget::tightSize(new QWidget)->maximumSize(), QSize(30, 30));
        auto *inner = padded->findChild<TextWidget *>();
        // padding places the child at the left and top insets.
        QCOMPARE(inner->x(), 16);
        QCOMPARE(inner->y(), 10);
    }

    void rowAlignment_data()
    {
        QTest::addColumn<int>("main");
        QTest::addColumn<int>("firstX");
        QTest::addColumn<int>("secondRight");
        // Two 50-wide children in a 300-wide row.
        QTest::newRow("start") << int(MainAxisAlignment::start) << 0 << 100;
        QTest::newRow("end") << int(MainAxisAlignment::end) << 200 << 300;
        QTest::newRow("center") << int(MainAxisAlignment::center) << 100 << 200;
        // spaceBetween puts the free 200 px between the two children, so the first stays at 0 and
        // the second ends at 300.
        QTest::newRow("spaceBetween") << int(MainAxisAlignment::spaceBetween) << 0 << 300;
    }
    void rowAlignment()
    {
        QFETCH(int, main);
        QFETCH(int, firstX);
        QFETCH(int, secondRight);
        auto *a = ExWidget::width(new TextWidget("甲"), 50);
        auto *b = ExWidget::width(new TextWidget("乙"), 50);
        // Only the main-axis alignment is given; the other options keep their defaults, which
        // centre on the cross axis as the last check shows.
        QWidget *row = ExListWidget::toRow({a, b}, {MainAxisAlignment(main)});
        row->setFixedWidth(300);
        Host host;
        host.add(row);
        host.show();
        QCOMPARE(a->x(), firstX);
        // right() is inclusive, so adding 1 gives the child's end.
        QCOMPARE(b->geometry().right() + 1, secondRight);
        QCOMPARE(a->y() + a->height() / 2, row->height() / 2); // cross-axis centre
    }

    void expandedTakesTheRest()
    {
        auto *fixed = ExWidget::width(new TextWidget("固定"), 80);
        auto *grow = ExWidget::expanded(new TextWidget("填满"));
        // Centring has no effect once the expanded child takes the remaining 320 px: the fixed one
        // starts at 0 and the expanded one ends at 400.
        QWidget *row = ExListWidget::toRow({fixed, grow}, {MainAxisAlignment::center});
        row->setFixedWidth(400);
        Host host;
        host.add(row);
        host.show();
        QCOMPARE(fixed->x(), 0);
        QCOMPARE(grow->geometry().right() + 1, 400);
    }

    void tapAreas()
    {
        int taps = 0;
        int longPresses = 0;
        auto *box = new QWidget; // transparent, with a text in one corner
        box->setFixedSize(120, 60);
        auto *text = new TextWidget("角", 12);
        text->setParent(box);
        text->setGeometry(0, 0, 20, 20);
        // The tap and long-press handlers sit on the box, not on the text inside it.
        ExWidget::onTap(box, [&taps] { ++taps; });
        ExWidget::onLongPress(box, [&longPresses] { ++longPresses; });
        auto *ink = ExWidget::inkWell(new TextWidget("点我"), [&taps] { taps += 10; });
        Host host;
        host.add(box);
        host.add(ink);
        host.show();
        // A click on a bare part of the box counts, and so does the next one on the child text,
        // which passes the tap up: two taps.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(100, 50)); // an empty part
        QTest::mouseClick(text, Qt::LeftButton);
        QCOMPARE(taps, 2);
        // A right click counts as a long press.
        QTest::mouseClick(box, Qt::RightButton, {}, QPoint(60, 30));
        QCOMPARE(longPresses, 1);
        // Holding the left button long enough also fires a long press, and the release after it is
        // not counted as a tap.
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(60, 30));
        QTRY_COMPARE(longPresses, 2);
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(60, 30));
        QCOMPARE(taps, 2); // a long press is not a tap
        // Pressed inside, released outside: no tap.
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(300, 300));
        QCOMPARE(taps, 2);
        // The ink well's callback adds 10, so the count reaches 12.
        QTest::mouseClick(ink, Qt::LeftButton);
        QCOMPARE(taps, 12);
    }

    void cardKeepsRoomForItsShadow()
    {
        // Content fixed at 200 by 100.
        auto *content = ExWidget::height(ExWidget::width(new QWidget, 200), 100);
        auto *card = static_cast<DecoratedBox *>(ExWidget::card(content));
        Host host;
        host.add(ExWidget::alignLeft(card));
        host.show();
        QCOMPARE(card->decoration().radius, 5);
        // The surface keeps the content's size while the card widget itself grows by the room for
        // the shadow.
        QCOMPARE(card->surfaceRect().size(), QSize(200, 100));
        QVERIFY(card->height() > 100 + 3); // room below for the shadow, which falls 3 down
        // Its first shadow has an alpha of about 0.15.
        QVERIFY(qAbs(card->decoration().shadows.first().color.resolve().alphaF() - 0.15) < 0.01);
        // The shadow is actually painted under the surface.
        const QImage shot = card->grab().toImage();
        const QRect surface = card->surfaceRect();
        // A pixel 3 below the surface's last row has non-zero alpha.
        QVERIFY(shot.pixelColor(surface.center().x(), surface.bottom() + 3).alpha() > 0);
    }

    // ------------------------------------------------------------------ the whole set

    void gallery_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void gallery()
    {
        QFETCH(QString, theme);
        // Each row renders the same gallery in its theme; cleanup puts light back afterwards.
        AppTheme::instance().apply(theme == "dark" ? AppTheme::dark() : AppTheme::light());
        std::unique_ptr<QWidget> page(buildGallery());
        page->resize(page->sizeHint());
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // The gallery must hold more than 15 SurfaceButton descendants.
        QVERIFY(page->findChildren<SurfaceButton *>().size() > 15);
        // Saved as controls-light or controls-dark, after the data tag.
        saveShot(page.get(), "controls-" + theme);
    }
};

// The test class is declared in this source file, so its meta-object code comes from the .moc file
// included right after.
QEL_TEST_MAIN(TestControls)
#include "tst_controls.moc"
