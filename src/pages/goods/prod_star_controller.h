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
    QString keywordBox; // no control edits it
    qint64 selectedId = 0;

    ListPagingController *paging() const { return m_paging; }
    RefreshController *refreshCtrl() const { return m_paging->view(); }
    // The next page to load.
    int page() const { return m_paging->page(); }
    // The review of the list with this id, or null.
    const qshop::StarInfo *starById(qint64 starId) const;

    qint64 projectId() const { return idText.toLongLong(); }

    // The kind of a review as shown.
    static QString kindText(qint64 tp);
    // The picture files of a review's Banner (a JSON list of {"file": name}); none when it is empty
    // or not such a list.
    static QStringList bannerFiles(const QString &banner);
    // The public web addresses of those pictures.
    static QStringList bannerUrls(const QString &banner);

    // Loads one page: page 1 in place of the list when refreshing, else the next one. True when
    // rows came.
    QCoro::Task<bool> getData(bool refresh = true);
    QCoro::Task<> onRefresh();
    QCoro::Task<> onLoading();
    // The delete button: no question.
    QCoro::Task<> onDel(qint64 starId);
    // The Delete key: asks first, and deletes on yes.
    QCoro::Task<> onDelAsked(qint64 starId);
    void onSelect(qint64 starId);

    void onReady() override;
    void onKeyRefresh() override { onRefresh(); }

private:
    // One page of the project's reviews; the backend chooses the length and answers Code 4 past
    // the last.
    QCoro::Task<ListPage> fetch(int page);

    ListPagingController *m_paging;
};
