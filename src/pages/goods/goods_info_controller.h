#pragma once

#include "models/logo_info.h"
#include "controllers/controller.h"
#include "qshop.pb.h"

class Failure;
class FailForm;

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// The project editor ("/info/<id>", new projects "/info/0/<type>") and its first tab, the basic
// data: name, tags, introduction, review rule, delivery and address, cover, carousel, the Markdown
// description with its pictures; saving and deleting the project.
//
// The editor's tabs each save their own fields: the questionnaire alone (SetGoodsStr), and the
// basic data and the publishing fields through SetGoods, which writes the whole record. Those two
// read the project again just before they write and send it back with only their own fields
// changed, so that a save never puts back what another tab (or another console) stored since the
// tab loaded.
class GoodsInfoController final : public Controller {
    Q_OBJECT
public:
    static constexpr int kNameMax = 20;
    static constexpr int kTabCount = 5;

    GoodsInfoController(QString idText, QString typeText, QObject *parent = nullptr);

    QString idText;   // "0" for a new project
    QString typeText; // the kind of a new project
    qshop::GoodsInfo prod;
    int currentTab = 0;

    LogoInfo cover{QelOss::goods, 0};
    LogosInfo carousel{QelOss::ban};

    // The form's boxes as typed.
    QString nameBox;
    QString tagsBox;
    QString introBox;
    QString addrBox;
    QString priceBox = QStringLiteral("0"); // written back as loaded
    QString tipBox = QStringLiteral("0");   // written back as loaded
    QString bodyBox;
    QString ratioBox = QStringLiteral("1");
    QString markdown; // the description, kept equal to the body box

    QStringList listBodyPic; // the project's description pictures (bucket ban)
    LogoInfo bodyPic{QelOss::ban, 0, false};
    QString selectedBodyPic;
    int cropMode = 0; // 0 upload as picked, 1 crop first

    // Messages under the name and address boxes once the form was checked.
    bool showErrors = false;
    QString nameError;
    QString addrError;

    bool newMode() const { return idText == QLatin1String("0"); }
    // The project saved from this new-mode editor, so that saving again changes it instead of
    // adding another one (0 until then).
    qint64 createdId = 0;
    // The id the project has in the backend: the route's, or the one it got when added here.
    qint64 projectId() const;

    // The app-bar title of a kind of project.
    static QString typeTitle(qint64 tp);
    // The review rules and delivery modes offered, as {value, label}, in the order shown.
    static QList<QPair<int, QString>> actChoices(qint64 tp, qint64 sid);
    static QList<QPair<int, QString>> expChoices(qint64 tp);
    // The tabs shown: the basic data alone for a new project, else all five.
    QStringList tabTitles() const;
    // The address is asked for (types above 1 delivered otherwise than by courier).
    bool needsAddress() const;
    // The name and address rule: required, 3 to 20 characters.
    static QString checkRequired(const QString &text);
    // Checks the form; true when it may be saved. The messages are kept for the view.
    bool validate();

    QCoro::Task<> initData();
    QCoro::Task<> getGoodsInfo(qint64 id);
    // The project with that id as the backend has it; nothing when it cannot be had (the failure
    // is toasted while the owner lives). Every tab of the editor loads its own copy with it.
    static QCoro::Task<std::optional<qshop::GoodsInfo>> fetchProject(QObject *owner, qint64 id);
    // The project as stored now, read for a tab about to write it, or the failure worded in form.
    static QCoro::Task<std::optional<qshop::GoodsInfo>> readStored(qint64 id, FailForm form, Failure *failure);
    // Sets on `to` the fields the basic-data tab edits, taken from `from`.
    static void copyBasics(const qshop::GoodsInfo &from, qshop::GoodsInfo &to);
    QCoro::Task<> getBodyPic();
    void onSelectPic(const QString &name);
    QCoro::Task<> onDropPic(QString name);
    void onInsertPic();
    QCoro::Task<> onAddPic();
    void onSetCrop(int mode);
    void preview(const QString &text);
    void onSelectExp(int exp);
    void onSelectAct(int act);
    QCoro::Task<> onChangLogo();
    void onRefreshBanner();
    QCoro::Task<> onSave();
    // "删除" is offered for a project the backend has: not for a new one before its first save.
    bool canDelete() const { return projectId() > 0; }
    QCoro::Task<> onDelProd();
    // "刷新": loads the project again once the unsaved-changes guard agreed.
    QCoro::Task<> onRefresh();
    void onTabTap(int index);

    void onReady() override;
    void onClose() override;
    // F5: the page asked the guard already.
    void onKeyRefresh() override { initData(); }

    // The form (boxes, review rule, delivery, carousel) or a picked cover differs from the project
    // as last loaded or saved.
    bool hasUnsavedChanges() const override;
    QCoro::Task<bool> saveChanges() override;
    // The form goes back to the project as last loaded or saved.
    void discardChanges() override;

private:
    // What a save writes from the form, as it would be written.
    struct Form {
        QString alias, tags, intro, addr, body, banner, price, tip;
        qint64 act = 0, exp = 0;
        bool operator==(const Form &) const = default;
    };
    Form form() const;
    // The form now stands for what is stored.
    void markStored(const qshop::GoodsInfo &project);
    QCoro::Task<bool> save();
    void fillForm();

    qshop::GoodsInfo m_stored; // the project as last loaded or saved
    Form m_storedForm;
};
