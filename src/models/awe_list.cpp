/*
 * Edits question and topic lists in place. A moved or renumbered entry gets its 1-based position
 * as its id, while addAwe gives a new question its 0-based position. The moves and renumbering all
 * go through one swap helper and the setPosition overloads.
 */
#include "models/awe_list.h"


namespace awe_list {

namespace {

void setPosition(AweModel &awe, int index)
{
    awe.id = QString::number(index + 1);
}

void setPosition(TopicModel &topic, int index)
{
    topic.id = QString::number(index + 1);
}

template <class T>
bool swapWithNext(QList<T> &list, int i)
{
    if (i < 0 || i + 1 >= list.size())
        return false;
    list.swapItemsAt(i, i + 1);
    setPosition(list[i], i);
    setPosition(list[i + 1], i + 1);
    return true;
}

} // namespace

int addAwe(QList<AweModel> &awes, qint64 kind)
{
    AweModel awe;
    const int index = int(awes.size());
    awe.id = QString::number(index);
    awe.tp = kind;
    awe.title = newAweTitle(kind);
    awes.append(std::move(awe));
    return index;
}

bool moveUp(QList<AweModel> &awes, int i)
{
    // Moving i up swaps entries i-1 and i. The i > 0 check guards the first entry, and
    // swapWithNext rejects an index past the end.
    return i > 0 && swapWithNext(awes, i - 1);
}

bool moveDown(QList<AweModel> &awes, int i)
{
    return swapWithNext(awes, i);
}

bool moveUp(QList<TopicModel> &topics, int i)
{
    return i > 0 && swapWithNext(topics, i - 1);
}

bool moveDown(QList<TopicModel> &topics, int i)
{
    return swapWithNext(topics, i);
}

void renumber(QList<TopicModel> &topics)
{
    for (int i = 0; i < topics.size(); ++i)
        setPosition(topics[i], i);
}

// Examples with 4 questions remaining: selected 3 after removing 1 gives 2; selected 2 after
// removing 2 gives 1; selected 0 after removing 0 gives 0; selected 1 after removing 3 stays 1.
int selectionAfterRemove(int selected, int removed, int remaining)
{
    if (remaining <= 0)
        return -1;
    if (removed == selected)
        return removed > 0 ? removed - 1 : 0;
    if (selected > removed)
        return selected - 1;
    return selected;
}

} // namespace awe_list
