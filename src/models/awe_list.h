#pragma once

// The list operations of the question and topic editors: adding a question, moving an entry up or
// down, and the selection after a question is removed.

#include "models/topic_model.h"

#include <QList>

namespace awe_list {

// Appends a question of the kind, titled newAweTitle(kind), whose id is its 0-based position;
// answers that position.
int addAwe(QList<AweModel> &awes, qint64 kind);

// Swap entry i with the one above (moveUp) or below (moveDown) and give both their 1-based
// positions as ids. Nothing changes (false) for the first entry up, the last one down, or an index
// outside the list.
bool moveUp(QList<AweModel> &awes, int i);
bool moveDown(QList<AweModel> &awes, int i);
bool moveUp(QList<TopicModel> &topics, int i);
bool moveDown(QList<TopicModel> &topics, int i);

// Gives every topic its 1-based position as id.
void renumber(QList<TopicModel> &topics);

// The selected question after question `removed` left the list, which now holds `remaining`
// questions: none when the list is empty; the one above when the selected question itself went
// (the new first one when it was the first); otherwise the same question, one place higher when
// the removed one was above it.
int selectionAfterRemove(int selected, int removed, int remaining);

} // namespace awe_list
