#include "pages/user/user_card_page.h"

#include "components/awe_parts.h"
#include "components/awe_show_widget.h"
#include "controls/divider_widget.h"
#include "controls/text_widget.h"
#include "controls/title_text_widget.h"
#include "i18n/fixed_texts.h"
#include "models/hd_card_model.h"
#include "utils/time_util.h"

#include <QHBoxLayout>
#include <QScrollArea>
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

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("card_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(10, 10, 10, 10);
    m_body->setSpacing(5);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    setController(m_controller);
    redraw({});
}

void UserCardPage::redraw(const QStringList &)
{
    awe_parts::clearLayout(m_body);
    // Until the card has come, the rows show empty values.
    const quser::CardInfo &card = m_controller->card;
    const bool loaded = m_controller->loaded;
    const QList<QPair<QString, QString>> rows{
        {fixedText("类型"), loaded ? HDCardModel::kindName(card.btp()) : QString()},
        {fixedText("创建者"), QString::fromStdString(card.author())},
        {fixedText("创建时间"), loaded ? TimeUtil::getTime(card.createat(), TimeUtil::kDefaultPattern) : QString()},
    };
    const QStringList names{QStringLiteral("card_type"), QStringLiteral("card_author"), QStringLiteral("card_time")};
    for (int i = 0; i < rows.size(); ++i) {
        auto *line = new TitleTextWidget(rows.at(i).first, kLabelWidth, rows.at(i).second, kValueWidth);
        line->setObjectName(names.at(i));
        m_body->addWidget(line, 0, Qt::AlignLeft);
        line->show();
    }
    auto *divider = new DividerWidget(10);
    m_body->addWidget(divider);
    divider->show();

    if (m_controller->lib.list) {
        for (const AweModel &awe : *m_controller->lib.list) {
            if (!awe.hasAnswer())
                continue;
            auto *answer = new AweShowWidget(awe);
            answer->setObjectName(QStringLiteral("card_answer"));
            m_body->addWidget(answer);
            answer->show();
        }
    }
    m_body->addStretch();
}
