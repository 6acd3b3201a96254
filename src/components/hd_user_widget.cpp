/*
 * Shows a beneficiary's fields as fixed label/value rows, turning coded gender and id-type numbers
 * into labels and combining nickname, gender and age into one line. Each row gets the object name
 * "hd_user_row" and its label as a property, which row() uses to find it again.
 */
#include "components/hd_user_widget.h"

#include "controls/title_text_widget.h"
#include "i18n/fixed_texts.h"
#include "utils/time_util.h"

#include <QVBoxLayout>

QString HDUserWidget::genderLabel(std::optional<qint64> gender)
{
    // value_or(-1) sends an absent gender to the default case, so it shows as empty, while 0 shows
    // "-".
    switch (gender.value_or(-1)) {
    case 0:
        return QStringLiteral("-");
    case 1:
        return fixedText("男");
    case 2:
        return fixedText("女");
    default:
        return {};
    }
}

QString HDUserWidget::idTypeLabel(std::optional<qint64> idtp)
{
    // An absent id type falls to the default case, as does any code above 2, and shows empty.
    switch (idtp.value_or(-1)) {
    case 0:
        return fixedText("身份证");
    case 1:
        return fixedText("护照");
    case 2:
        return fixedText("其他");
    default:
        return {};
    }
}

QString HDUserWidget::userLine(const HDUserModel &user, const QDate &today)
{
    // A missing birth is passed to TimeUtil::getAge as 0, and whatever age that yields is shown.
    const int age = TimeUtil::getAge(user.birth.value_or(0), today);
    // Empty parts keep their separators: nick "Ann", gender 2 and age 30 give "Ann 女 30", but with
    // no gender the line is "Ann  30" with two spaces.
    return user.nick.value_or(QString()) + QStringLiteral(" ") + genderLabel(user.gender) + QStringLiteral(" ") +
           QString::number(age);
}

HDUserWidget::HDUserWidget(const HDUserModel &user, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The list order is the display order; an absent value shows as an empty value beside its
    // label.
    const QList<QPair<QString, QString>> rows{
        {fixedText("本人关系"), user.ship.value_or(QString())},
        {fixedText("用户"), userLine(user, QDate::currentDate())},
        {fixedText("手机号"), user.acct.value_or(QString())},
        {fixedText("实名"), user.name.value_or(QString())},
        {fixedText("证件类型"), idTypeLabel(user.idtp)},
        {fixedText("证件号码"), user.idno.value_or(QString())},
        {fixedText("地址"), user.addr.value_or(QString())},
    };
    for (const auto &[label, value] : rows) {
        auto *line = new TitleTextWidget(label, 80, value, 180);
        line->setObjectName(QStringLiteral("hd_user_row"));
        // The label property lets row() find this row later.
        line->setProperty("label", label);
        column->addWidget(line);
    }
}

TitleTextWidget *HDUserWidget::row(const QString &label) const
{
    // findChildren searches all descendants with this object name and returns the first whose
    // label matches, or null when none does.
    for (auto *line : findChildren<TitleTextWidget *>(QStringLiteral("hd_user_row"))) {
        if (line->property("label").toString() == label)
            return line;
    }
    return nullptr;
}
