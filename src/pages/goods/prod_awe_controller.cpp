/*
 * Edits the questionnaire stored in a project's "Spec" string. getGoodsInfo fetches the project
 * and decodes Spec into questionnaire and the baseline m_stored; each edit changes questionnaire
 * in place, keeps topicIndex and questIndex pointing into it, and ends with a redraw of the
 * kRedraw id. discardChanges goes back to m_stored. saveDue encodes questionnaire, writes it, then
 * reloads; readOk, cleared by a failed decode, blocks saving.
 */
#include "pages/goods/prod_awe_controller.h"

#include "pages/goods/goods_info_controller.h"

#include "api/fail_text.h"
#include "api/qel_shop.h"
#include "i18n/fixed_texts.h"
#include "models/awe_list.h"
#include "services/loading.h"

#include <QPointer>

#include <algorithm>

namespace {

// Topic ids are 1-based positions kept as text.
TopicModel newTopic(int id)
{
    TopicModel topic;
    topic.id = QString::number(id);
    topic.tp = kTopicMainLine;
    return topic;
}

// Sets each id from position from on to its 1-based index; from 1 in a list of three sets "2" and
// "3". A negative from starts at 0.
void renumberFrom(QList<AweModel> &awes, int from)
{
    for (int i = std::max(from, 0); i < awes.size(); ++i)
        awes[i].id = QString::number(i + 1);
}

// The selection after entry `removed` left a list now `remaining` long: the entry that took its
// place, or the one before when it was the last.
int indexAfterRemove(int removed, int remaining)
{
    // Removing entry 2 from a list now 2 long selects 1; removing entry 0 that leaves nothing
    // selects 0.
    return removed < remaining ? removed : std::max(removed - 1, 0);
}

} // namespace

ProdAweController::ProdAweController(QString idText, QObject *parent) : Controller(parent), idText(std::move(idText))
{
}

qint64 ProdAweController::projectId() const
{
    return idText.toLongLong();
}

void ProdAweController::redraw()
{
    update({QString::fromLatin1(kRedraw)});
}

void ProdAweController::onReady()
{
    getGoodsInfo();
}

void ProdAweController::onKeyRefresh()
{
    getGoodsInfo();
}

TopicModel *ProdAweController::currentTopic()
{
    // Null when there is no topic list or the index is outside it; every caller checks.
    if (!questionnaire.topics || topicIndex < 0 || topicIndex >= questionnaire.topics->size())
        return nullptr;
    return &(*questionnaire.topics)[topicIndex];
}

AweModel *ProdAweController::currentQuest()
{
    TopicModel *topic = currentTopic();
    if (!topic || questIndex < 0 || questIndex >= topic->awes.size())
        return nullptr;
    return &topic->awes[questIndex];
}

// A choice question starts with one option numbered "1"; any other kind gets an empty, non-null
// option list.
AweModel ProdAweController::newQuest(qint64 kind, int id)
{
    AweModel quest;
    quest.id = QString::number(id);
    quest.tp = kind;
    quest.title = systemText("问题题目");
    quest.opts = QList<AweOptx>();
    if (kind == kAweChoice)
        quest.opts->append(AweOptx{QStringLiteral("1"), std::nullopt, systemText("选项")});
    return quest;
}

QCoro::Task<> ProdAweController::getGoodsInfo()
{
    // The await can outlive the controller, so self is checked before any member is used.
    QPointer<ProdAweController> self(this);
    std::optional<qshop::GoodsInfo> got = co_await GoodsInfoController::fetchProject(this, projectId());
    if (!self || !got)
        co_return;
    Decoded<TopicsModel> decoded = TopicsModel::decode(got->spec());
    if (!decoded) {
        // What is stored stays as it is; the questionnaire on screen too.
        readOk = false;
        readError = fixedText("申请填报数据有误") + QStringLiteral(":") + decoded.error();
        Loading::toast(readError);
        redraw();
        co_return;
    }
    questionnaire = std::move(decoded).value();
    // The copy is the baseline that discardChanges restores and that saveDue refreshes.
    m_stored = questionnaire;
    readOk = true;
    readError.clear();
    keepSelection();
    redraw();
}

void ProdAweController::keepSelection()
{
    // The selection stays where it was while it still points into the questionnaire.
    if (!currentTopic()) {
        topicIndex = 0;
        questIndex = 0;
    }
}

void ProdAweController::discardChanges()
{
    questionnaire = m_stored;
    keepSelection();
    redraw();
}

void ProdAweController::onAddTopic()
{
    if (!questionnaire.topics)
        questionnaire.topics = QList<TopicModel>();
    questionnaire.topics->append(newTopic(int(questionnaire.topics->size()) + 1));
    topicIndex = int(questionnaire.topics->size()) - 1;
    questIndex = 0;
    redraw();
}

void ProdAweController::onAddQuest(qint64 kind)
{
    if (!questionnaire.topics || questionnaire.topics->isEmpty()) {
        // Adding a question with no topics first creates topic 1 and selects it.
        questionnaire.topics = QList<TopicModel>{newTopic(1)};
        topicIndex = 0;
    }
    TopicModel *topic = currentTopic();
    if (!topic)
        return;
    QList<AweModel> &awes = topic->awes;
    if (awes.isEmpty()) {
        awes.append(newQuest(kind, 1));
    } else {
        // Before the current question; after the last one when the selection lies outside the list.
        const int at = std::clamp(questIndex, 0, int(awes.size()));
        // The new question takes id at + 1 and those after it move up; with three questions and
        // questIndex 1, it becomes "2" and the old second and third become "3" and "4".
        awes.insert(at, newQuest(kind, at + 1));
        renumberFrom(awes, at + 1);
    }
    questIndex = int(awes.size()) - 1;
    redraw();
}

void ProdAweController::onTopicTap(int i)
{
    topicIndex = i;
    questIndex = 0;
    redraw();
}

void ProdAweController::onQuestTap(int i)
{
    questIndex = i;
    redraw();
}

void ProdAweController::onUpTopic(int i)
{
    if (questionnaire.topics)
        awe_list::moveUp(*questionnaire.topics, i);
    redraw();
}

void ProdAweController::onDownTopic(int i)
{
    if (questionnaire.topics)
        awe_list::moveDown(*questionnaire.topics, i);
    redraw();
}

void ProdAweController::onUpQuest(int i)
{
    if (TopicModel *topic = currentTopic())
        awe_list::moveUp(topic->awes, i);
    redraw();
}

void ProdAweController::onDownQuest(int i)
{
    if (TopicModel *topic = currentTopic())
        awe_list::moveDown(topic->awes, i);
    redraw();
}

void ProdAweController::onTopicDel(int i)
{
    if (!questionnaire.topics || i < 0 || i >= questionnaire.topics->size())
        return;
    QList<TopicModel> &topics = *questionnaire.topics;
    topics.removeAt(i);
    // The selection follows indexAfterRemove and falls back to the first question of that topic.
    topicIndex = indexAfterRemove(i, int(topics.size()));
    questIndex = 0;
    if (topics.isEmpty())
        questionnaire.topics.reset();
    else
        awe_list::renumber(topics);
    redraw();
}

void ProdAweController::onDelQuest(int i)
{
    TopicModel *topic = currentTopic();
    if (!topic || i < 0 || i >= topic->awes.size())
        return;
    topic->awes.removeAt(i);
    renumberFrom(topic->awes, i);
    questIndex = indexAfterRemove(i, int(topic->awes.size()));
    redraw();
}

void ProdAweController::onSaveQuest(const AweModel &quest)
{
    AweModel *current = currentQuest();
    if (!current)
        return;
    // The editor may pass the current question itself; assigning it to itself is skipped.
    if (current != &quest)
        *current = quest;
    redraw();
}

void ProdAweController::onSetFilter(const FilterModel &filter)
{
    // Unlike the other edits this sets no redraw.
    if (TopicModel *topic = currentTopic())
        topic->filter = filter;
}

QCoro::Task<> ProdAweController::onSaveDue()
{
    co_await saveDue();
}

QCoro::Task<bool> ProdAweController::saveDue()
{
    QPointer<ProdAweController> self(this);
    const QString saveFailed = fixedText("保存失败");
    if (!readOk) {
        // Writing now would replace a stored questionnaire the user has not seen.
        Loading::error(saveFailed + QStringLiteral(":") + fixedText("已存的申请填报未能读取, 请重新加载(F5)后再保存"));
        co_return false;
    }
    Loading::Busy busy = Loading::busy(fixedText("保存..."));
    // sent is copied so that edits made during the await do not change what m_stored records as
    // written.
    const TopicsModel sent = questionnaire;
    qshop::SetStrReq req;
    req.set_id(projectId());
    req.set_key("Spec");
    req.set_value(sent.encode());
    auto reply = co_await QelGoods::to().setGoodsStr(req);
    if (!self)
        co_return false;
    // A failed reply ends the busy state with its failure, and m_stored keeps the last content
    // known to be stored.
    if (const Failure failure = failureOf(reply, FailForm::opMsg(saveFailed))) {
        busy.fail(failure);
        co_return false;
    }
    // Stored, whether or not the reload below can read it back.
    m_stored = sent;
    // The reload may fail to decode; m_stored then still holds sent, but readOk turns false and
    // blocks the next save.
    co_await getGoodsInfo();
    if (!self)
        co_return true;
    redraw();
    busy.success();
    co_return true;
}
