/*
 * Shows one health card: a title bar with an optional back arrow, three label-value rows and the
 * list of answers. The rows and the list are built empty, and redraw fills them from the
 * controller's card and lib. The destructor hands memory back when the card was large.
 */
#include "pages/user/user_card_page.h"

#include "components/awe_parts.h"
#include "components/awe_show_list.h"
#include "controls/divider_widget.h"
#include "controls/text_widget.h"
#include "controls/title_text_widget.h"
#include "i18n/fixed_texts.h"
#include "models/hd_card_model.h"
#include "utils/memory_trim.h"
#include "utils/time_util.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kLabelWidth = 80;
constexpr int kValueWidth = 300;
} // namespace

UserCardPage::UserCardPage(const QVariantMap &args, int navigatorId, QWidget *parent)
    : PageWidget(parent), m_controller(new UserCardController(args, navigatorId))
{
    setObjectName(QStringLiteral("user_card_page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The plain title bar: a back arrow and the title on the left.
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 16, 8);
    bar->setSpacing(4);
    // Without a navigator there is nowhere to go back to, so a 12 px space stands in for the
    // arrow.
    if (navigatorId >= 0) {
        auto *back = awe_parts::iconButton(QStringLiteral("arrow_back"), 22, 40, ColorRole::outline,
                                           [this] { m_controller->onBack(); });
        back->setObjectName(QStringLiteral("card_back"));
        back->setToolTip(fixedText("返回"));
        bar->addWidget(back);
    } else {
        bar->addSpacing(12);
    }
    auto *title = new TextWidget(fixedText("健康卡"), 20, 500);
    title->setObjectName(QStringLiteral("card_title"));
    bar->addWidget(title);
    bar->addStretch();
    column->addLayout(bar);

    // The card's rows, then its answers as one list that scrolls under them.
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 10, 10, 10);
    body->setSpacing(5);
    const QStringList names{QStringLiteral("card_type"), QStringLiteral("card_author"), QStringLiteral("card_time")};
    const QStringList labels{fixedText("类型"), fixedText("创建者"), fixedText("创建时间")};
    // names and labels pair by index, and redraw addresses m_rows by these positions.
    for (int i = 0; i < names.size(); ++i) {
        auto *line = new TitleTextWidget(labels.at(i), kLabelWidth, QString(), kValueWidth);
        line->setObjectName(names.at(i));
        body->addWidget(line, 0, Qt::AlignLeft);
        m_rows << line;
    }
    body->addWidget(new DividerWidget(10));
    m_answers = new AweShowList;
    m_answers->setObjectName(QStringLiteral("card_answers"));
    // Stretch 1 gives the answer list the height the rows leave.
    body->addWidget(m_answers, 1);
    column->addLayout(body, 1);

    setController(m_controller);
    // Draws the empty state at once, before the controller's load answers.
    redraw({});
}

// Either test is enough: an answer list with at least MemoryTrim::kLargeEntries entries, or a body
// of at least kLargeBytes bytes. An unset list counts as empty.
UserCardPage::~UserCardPage()
{
    // What a card of thousands of answers took goes back to the system.
    if (m_controller->lib.list.value_or(QList<AweModel>()).size() >= MemoryTrim::kLargeEntries ||
        qsizetype(m_controller->card.body().size()) >= MemoryTrim::kLargeBytes)
        MemoryTrim::release();
}

void UserCardPage::redraw(const QStringList &)
{
    // Until the card has come, the rows show empty values.
    const quser::CardInfo &card = m_controller->card;
    const bool loaded = m_controller->loaded;
    m_rows.at(0)->setValue(loaded ? HDCardModel::kindName(card.btp()) : QString());
    // The author is set even before loading. A default CardInfo has an empty author, so the row
    // stays blank.
    m_rows.at(1)->setValue(QString::fromStdString(card.author()));
    m_rows.at(2)->setValue(loaded ? TimeUtil::getTime(card.createat(), TimeUtil::kDefaultPattern) : QString());
    // Unanswered questions are not shown.
    m_answers->answers()->setAwes(m_controller->lib.list.value_or(QList<AweModel>()), true);
}
