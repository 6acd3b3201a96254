/*
 * Holds the header and footer state the list view shows and filters the view's requests against
 * it. show emits changed only when the state or the note really differs.
 */
#include "controllers/refresh_controller.h"

void RefreshController::show(Header header, Footer footer, const QString &note)
{
    if (header == m_header && footer == m_footer && note == m_note)
        return;
    m_header = header;
    m_footer = footer;
    m_note = note;
    emit changed();
}

void RefreshController::requestRefresh()
{
    if (m_header == Header::refreshing)
        return;
    emit refreshRequested();
}

void RefreshController::requestLoad(Asked asked)
{
    // A loading or noMore footer blocks loads, as does a running refresh.
    if (m_header == Header::refreshing || m_footer != Footer::idle)
        return;
    emit loadRequested(asked);
}
