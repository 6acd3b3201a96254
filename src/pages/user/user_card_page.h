#pragma once

#include "pages/user/user_card_controller.h"
#include "ui/page_widget.h"

class AweShowList;
class TitleTextWidget;

// The health-card page ("/card" in the users and applications navigators): the card's kind, author
// and time, then each answered question.
//
// Made from the route arguments ({"id": card id}, see UserCardController) and the id of the
// navigator that shows it (its back arrow closes the page there; none below 0).
class UserCardPage final : public PageWidget {
    Q_OBJECT
public:
    explicit UserCardPage(const QVariantMap &args, int navigatorId = -1, QWidget *parent = nullptr);
    ~UserCardPage() override;

    UserCardController *cardController() const { return m_controller; }
    // The answered questions.
    AweShowList *answers() const { return m_answers; }

protected:
    void redraw(const QStringList &ids) override;

private:
    UserCardController *m_controller;
    QList<TitleTextWidget *> m_rows; // type, author, time
    AweShowList *m_answers;
};
