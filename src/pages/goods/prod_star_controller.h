#pragma once

#include "controllers/controller.h"
#include "controllers/list_paging_controller.h"
#include "qshop.pb.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

// The project editor's feedback tab: what users wrote about the project, page by page; staff
// delete an entry.
class ProdStarController final : public Controller {
    Q_OBJECT
public:
    static constexpr qint64 kReviewKind = 4; // reviews of projects
    static constexpr qint64 kPrivate = 4;    // a review's TP: private feedback

    explicit ProdStarController(QString idText, QObject *parent = nullptr);

    QString idText;
    QList<qshop::StarInfo> stars;
    int page = 1;       // the next page to load
    QString keywordBox; // no control edits it
    qint64 selectedId = 0;
    RefreshController *refreshCtrl;

    qint64 projectId() const { return idText.toLongLong(); }

    // The kind of a review as shown.
    static QString kindText(qint64 tp);
    // The picture files of a review's Banner (a JSON list of {"file": name}); none when it is empty
    // or not such a list.
    static QStringList bannerFiles(const QString &banner);
    // The public web addresses of those pictures.
    static QStringList bannerUrls(const QString &banner);

    // Loads one page (the first, after emptying the list, when refreshing); true when rows came.
    QCoro::Task<bool> getData(bool refresh = true);
    QCoro::Task<> onRefresh();
    QCoro::Task<> onLoading();
    QCoro::Task<> onDel(qint64 starId);
    void onSelect(qint64 starId);

    void onReady() override;
    void onKeyRefresh() override { onRefresh(); }

private:
    ListPagingController *m_paging;
};
