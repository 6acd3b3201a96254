/*
 * Shows one answered question as a small fixed widget. Choice and indicator answers get one text
 * line cut with an ellipsis, and text answers wrap over up to five lines. A picture answer gets a
 * one-line title over a picture grid. The constructor picks the parts by kind and adds only those
 * it made, so any other kind leaves an empty widget.
 */
#include "components/awe_show_widget.h"

#include "controls/logos_widget.h"
#include "controls/text_widget.h"
#include "models/logo_info.h"

#include <QVBoxLayout>

QString AweShowWidget::lineText(const AweModel &awe)
{
    // The head is built for every kind, but only the three text kinds use it.
    const QString head = awe.title + QStringLiteral(": ") + awe.dataText();
    switch (awe.tp) {
    case kAweChoice:
    case kAweText:
        return head;
    case kAweIndicator:
        return head + QStringLiteral(" ") + awe.unit.value_or(QString());
    default:
        return {};
    }
}

AweShowWidget::AweShowWidget(const AweModel &awe, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    switch (awe.tp) {
    case kAweChoice:
    case kAweIndicator:
        m_text = new TextWidget(lineText(awe), 15, 500);
        m_text->setSoftWrap(false);
        m_text->setMaxLines(1);
        m_text->setOverflow(TextOverflow::ellipsis);
        break;
    case kAweText:
        m_text = new TextWidget(lineText(awe), 15, 500);
        m_text->setMaxLines(5);
        m_text->setOverflow(TextOverflow::ellipsis);
        break;
    case kAwePicture: {
        m_text = new TextWidget(awe.title, 15, 500);
        m_text->setSoftWrap(false);
        m_text->setMaxLines(1);
        m_text->setOverflow(TextOverflow::ellipsis);
        // An answer counts only when it is present and is not an empty JSON string.
        const bool answered = awe.data && !(awe.data->is_string() && awe.data->get_ref<const std::string &>().empty());
        if (answered) {
            // Entries that are not pictures are left out; what remains is shown.
            const LogosInfo logos = LogosInfo::fromJson(QelOss::card, *awe.data);
            // No grid is made when nothing in the answer is a picture, so the title stands alone.
            if (!logos.isEmpty()) {
                m_pictures = new LogosWidget(logos.logos);
                m_pictures->setObjectName(QStringLiteral("awe_show_pictures"));
            }
        }
        break;
    }
    default:
        break;
    }
    if (m_text) {
        m_text->setObjectName(QStringLiteral("awe_show_text"));
        column->addWidget(m_text);
    }
    if (m_pictures) {
        // The 5-pixel gap is added only when a grid follows the title.
        column->addSpacing(5);
        column->addWidget(m_pictures);
    }
}
