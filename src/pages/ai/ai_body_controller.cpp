/*
 * Keeps the symptom library as one card per body-part code. getData() fetches library cards into
 * cardMap. readCode() decodes the chosen part's card body into topics and remembers its encoded
 * form in m_stored, and hasUnsavedChanges() compares a fresh encoding against that. Topic and
 * question edits change topics in memory only. onSave() encodes them into a card built on the
 * stored one, then calls SetCard for a known code or AddCard otherwise. topIndex and aweIndex
 * select within topics and are reset or clamped whenever the part is reread.
 */
#include "pages/ai/ai_body_controller.h"

#include "api/fail_text.h"
#include "api/qel_user.h"
#include "controllers/unsaved_guard.h"
#include "i18n/fixed_texts.h"
#include "models/awe_list.h"
#include "services/loading.h"

#include <QPointer>

const QMap<int, QString> &AiBodyController::body()
{
    // The table is built once on the first call and shared after that; a code missing from it gets
    // bodyName's fallback name.
    static const QMap<int, QString> table{
        {101, QStringLiteral("左臂")},         {102, QStringLiteral("右臂")},
        {103, QStringLiteral("左腿")},         {104, QStringLiteral("右腿")},
        {105, QStringLiteral("男性生殖")},     {106, QStringLiteral("女性生殖")},
        {200, QStringLiteral("头部")},         {201, QStringLiteral("左顶部")},
        {202, QStringLiteral("右顶部")},       {203, QStringLiteral("左耳后")},
        {204, QStringLiteral("右耳后")},       {205, QStringLiteral("左枕部")},
        {206, QStringLiteral("右枕部")},       {207, QStringLiteral("左耳")},
        {208, QStringLiteral("右耳")},         {209, QStringLiteral("左肌三角")},
        {210, QStringLiteral("右肌三角")},     {211, QStringLiteral("左颈三角")},
        {212, QStringLiteral("右颈三角")},     {213, QStringLiteral("左锁骨上三角")},
        {214, QStringLiteral("右锁骨上三角")}, {215, QStringLiteral("左颈动脉三角")},
        {216, QStringLiteral("右颈动脉三角")}, {217, QStringLiteral("左颊部")},
        {218, QStringLiteral("右颊部")},       {219, QStringLiteral("左颌下三角")},
        {220, QStringLiteral("右颌下三角")},   {221, QStringLiteral("左下颌")},
        {222, QStringLiteral("右下颌")},       {223, QStringLiteral("口唇")},
        {224, QStringLiteral("鼻子")},         {225, QStringLiteral("左眼")},
        {226, QStringLiteral("右眼")},         {227, QStringLiteral("左前额")},
        {228, QStringLiteral("右前额")},       {229, QStringLiteral("左颞部")},
        {230, QStringLiteral("右颞部")},       {300, QStringLiteral("上身")},
        {301, QStringLiteral("锁骨左上窝")},   {302, QStringLiteral("锁骨右上窝")},
        {303, QStringLiteral("锁骨中线左侧")}, {304, QStringLiteral("锁骨中线右侧")},
        {305, QStringLiteral("胸骨线左侧")},   {306, QStringLiteral("胸骨线右侧")},
        {307, QStringLiteral("前正中区")},     {308, QStringLiteral("上腹区")},
        {309, QStringLiteral("左上腹")},       {310, QStringLiteral("右上腹")},
        {311, QStringLiteral("左侧腹")},       {312, QStringLiteral("右侧腹")},
        {313, QStringLiteral("左下腹")},       {314, QStringLiteral("右下腹")},
        {315, QStringLiteral("下腹区")},       {316, QStringLiteral("左腹股沟")},
        {317, QStringLiteral("右腹股沟")},     {318, QStringLiteral("脐周")},
        {319, QStringLiteral("剑突下")},       {320, QStringLiteral("颈椎")},
        {321, QStringLiteral("腰椎")},         {322, QStringLiteral("胸椎")},
        {331, QStringLiteral("左肩胛上区")},   {332, QStringLiteral("右肩胛上区")},
        {333, QStringLiteral("左肩胛区")},     {334, QStringLiteral("右肩胛区")},
        {335, QStringLiteral("左肩胛下区")},   {336, QStringLiteral("右肩胛下区")},
        {337, QStringLiteral("左肩胛区间")},   {338, QStringLiteral("右肩胛区间")},
        {351, QStringLiteral("左腋后")},       {352, QStringLiteral("右腋后")},
        {353, QStringLiteral("左髋部")},       {354, QStringLiteral("右髋部")},
        {355, QStringLiteral("左腋中")},       {356, QStringLiteral("右腋中")},
        {357, QStringLiteral("左腋前")},       {358, QStringLiteral("右腋前")},
    };
    return table;
}

QString AiBodyController::bodyName(int code)
{
    return body().value(code, QStringLiteral("部位无关"));
}

AiBodyController::AiBodyController(QObject *parent) : AiAwesController(kRedraw, parent) {}

const QList<AweModel> &AiBodyController::awes() const
{
    // A static empty list lets callers hold a reference even when no topic is selected.
    static const QList<AweModel> none;
    return topIndex >= 0 && topIndex < topics.size() ? topics.at(topIndex).awes : none;
}

const AweModel *AiBodyController::awe() const
{
    const QList<AweModel> &list = awes();
    return aweIndex >= 0 && aweIndex < list.size() ? &list.at(aweIndex) : nullptr;
}

QList<AweModel> *AiBodyController::editedAwes()
{
    return topIndex >= 0 && topIndex < topics.size() ? &topics[topIndex].awes : nullptr;
}

QCoro::Task<> AiBodyController::getData()
{
    QPointer<AiBodyController> self(this);
    Loading::Busy busy = Loading::busy();
    quser::KeyPageReq req;
    req.set_id(0);
    req.set_tp(kCardKind);
    req.set_page(1);
    // Only the first page of at most 100 library cards is requested, so cards beyond that do not
    // reach cardMap.
    req.set_pagesize(100);
    auto reply = co_await QelCard::to().getCards(req);
    if (!self)
        co_return;
    if (reply.ok() && reply->code() == 4) { // no cards yet
        // With no cards, the chosen part is reread, to an empty library, only if it has no edits;
        // edited topics are left as they are.
        const bool asStored = !hasUnsavedChanges();
        cardMap.clear();
        if (code != -1 && asStored)
            readCode(code, true);
        redraw();
        co_return;
    }
    if (const Failure failure = failureOf(reply, cardFailure())) {
        busy.fail(failure);
        co_return;
    }
    QMap<qint64, quser::CardInfo> cards;
    QList<qint64> duplicates;
    for (const quser::CardInfo &card : reply->data()) {
        // The first card per code wins, and later cards with the same code are queued for
        // deletion. For example, cards with ids 7 and then 9, both for code 201, keep 7 and delete
        // 9.
        if (cards.contains(card.btp()))
            duplicates.append(card.id());
        else
            cards.insert(card.btp(), card);
    }
    cardMap = std::move(cards);
    // A part shown as stored shows what is stored now; edits stay as they are.
    if (code != -1 && !hasUnsavedChanges())
        readCode(code, true);
    // Duplicates are deleted one at a time after cardMap is set. A delete's reply is not checked,
    // and the loop stops if the controller is destroyed while waiting.
    for (const qint64 id : duplicates) {
        quser::IDReq del;
        del.set_id(id);
        auto deleted = co_await QelCard::to().delCard(del);
        if (!self)
            co_return;
        Q_UNUSED(deleted)
    }
    redraw();
}

void AiBodyController::goZone(int z)
{
    zone = z;
    redraw();
}

QCoro::Task<> AiBodyController::onTapCode(int c)
{
    // Tapping the chosen part while it has edits does nothing, so the edits are neither lost nor
    // asked about. Without edits, the tap falls through and the part is read afresh.
    if (c == code && hasUnsavedChanges())
        co_return;
    QPointer<AiBodyController> self(this);
    const bool free = co_await UnsavedGuard::mayLeave(this);
    if (!self || !free)
        co_return;
    readCode(c, false);
    redraw();
}

void AiBodyController::readCode(int c, bool keepSelection)
{
    // The old selection is saved first because everything below is reset before decoding.
    const int topic = topIndex;
    const int question = aweIndex;
    code = c;
    topics.clear();
    topIndex = -1;
    aweIndex = -1;
    readError.clear();
    const auto card = cardMap.constFind(c);
    if (card != cardMap.constEnd()) {
        auto decoded = TopicsModel::decode(card->body());
        // An unreadable body leaves topics empty and sets readError. readError blocks adding
        // questions, saving and the unsaved-changes check, so the stored card is not overwritten
        // with an empty library.
        if (!decoded) {
            readError = unreadableText(decoded.error());
            Loading::error(readError);
        } else {
            // A body whose topics field is absent reads as an empty list.
            topics = std::move(decoded).value().topics.value_or(QList<TopicModel>());
        }
    }
    // m_stored holds the decoded topics encoded again, not the raw card body, so hasUnsavedChanges
    // sees no change right after a read even if the stored bytes were encoded differently.
    m_stored = topicsText();
    if (keepSelection && topic >= 0 && topic < topics.size()) {
        topIndex = topic;
        // The question index is kept if it still falls inside the topic; otherwise the first
        // question is selected, or -1 for an empty topic. For example, aweIndex 5 in a topic of 3
        // questions becomes 0.
        aweIndex = question >= 0 && question < awes().size() ? question : (awes().isEmpty() ? -1 : 0);
    } else if (!topics.isEmpty()) {
        _selectTopic(0);
    }
}

std::string AiBodyController::topicsText() const
{
    return TopicsModel{topics}.encode();
}

bool AiBodyController::hasUnsavedChanges() const
{
    // Nothing counts as unsaved without a chosen part or while its card is unreadable.
    return code != -1 && readError.isEmpty() && topicsText() != m_stored;
}

void AiBodyController::discardChanges()
{
    if (code == -1)
        return;
    readCode(code, true);
    redraw();
}

void AiBodyController::_selectTopic(int i)
{
    topIndex = i;
    aweIndex = awes().isEmpty() ? -1 : 0;
}

void AiBodyController::onTapTopic(int i)
{
    _selectTopic(i);
    redraw();
}

void AiBodyController::onAddTopic(qint64 kind)
{
    if (!readError.isEmpty())
        return;
    TopicModel topic;
    // The new topic's id comes from the list size, so with three topics the new one gets "4".
    topic.id = QString::number(topics.size() + 1);
    topic.tp = kind;
    topics.append(std::move(topic));
    topIndex = int(topics.size()) - 1;
    redraw();
}

void AiBodyController::onUpTopic(int i)
{
    if (awe_list::moveUp(topics, i))
        redraw();
}

void AiBodyController::onDownTopic(int i)
{
    if (awe_list::moveDown(topics, i))
        redraw();
}

void AiBodyController::onDelTopic(int i)
{
    if (i < 0 || i >= topics.size())
        return;
    topics.removeAt(i);
    awe_list::renumber(topics);
    // The topic before the removed one is selected, or the first when topic 0 was removed. For
    // example, removing topic 2 of 4 selects topic 1.
    if (!topics.isEmpty())
        _selectTopic(i > 0 ? i - 1 : 0);
    else
        topIndex = -1;
    redraw();
}

quser::CardInfo AiBodyController::_makeCard() const
{
    // A stored card keeps what this screen does not edit (its meta data and sharing state).
    quser::CardInfo card = cardMap.value(code);
    // Owner, kind, code, title and body are overwritten on every save, and the title always comes
    // from the code table.
    card.set_owner(0);
    card.set_tp(kCardKind);
    card.set_btp(code);
    card.set_title(bodyName(code).toStdString());
    card.set_body(TopicsModel{topics}.encode());
    return card;
}

QCoro::Task<bool> AiBodyController::onSave()
{
    QPointer<AiBodyController> self(this);
    Loading::Busy busy = Loading::busy();
    if (!readError.isEmpty()) {
        busy.error(readError);
        co_return false;
    }
    // A part with no topics, or whose selected topic has no questions, has aweIndex -1 and is not
    // saved.
    if (code == -1 || aweIndex == -1) {
        busy.toast(fixedText("请先选择部位和问题"));
        co_return false;
    }
    // savedCode pins the part being saved, because the user may choose another part while the call
    // is pending; m_stored is updated only if the same part is still chosen.
    const int savedCode = code;
    quser::CardInfo card = _makeCard();
    if (cardMap.contains(savedCode)) {
        auto reply = co_await QelCard::to().setCard(card);
        if (!self)
            co_return false;
        if (const Failure failure = failureOf(reply, cardFailure())) {
            busy.fail(failure);
            co_return false;
        }
    } else {
        // A new card is sent without an id, and the id that AddCard answers is put into the card
        // before it is cached.
        card.clear_id();
        const std::optional<qint64> id = co_await addCardReported(card, busy);
        if (!self || !id)
            co_return false;
        card.set_id(*id);
    }
    // Caching the card makes the next save of this code use SetCard instead of adding a second
    // card.
    cardMap.insert(savedCode, card);
    if (savedCode == code)
        m_stored = card.body();
    busy.success();
    redraw();
    co_return true;
}
