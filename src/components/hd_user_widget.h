#pragma once

#include "models/hd_due_model.h"

#include <QDate>
#include <QWidget>

class TitleTextWidget;

// The beneficiary of an application as label/value rows.
class HDUserWidget : public QWidget {
    Q_OBJECT
public:
    explicit HDUserWidget(const HDUserModel &user, QWidget *parent = nullptr);

    // "-" for 0, "男" for 1, "女" for 2, empty otherwise.
    static QString genderLabel(std::optional<qint64> gender);
    // "身份证", "护照", "其他" for 0-2, empty otherwise.
    static QString idTypeLabel(std::optional<qint64> idtp);
    // nick + " " + gender label + " " + age on the given day.
    static QString userLine(const HDUserModel &user, const QDate &today);

    // The row with this label.
    TitleTextWidget *row(const QString &label) const;
};
