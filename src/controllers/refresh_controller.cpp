#include "controllers/refresh_controller.h"

void RefreshController::set(Header header, Footer footer)
{
    if (header == m_header && footer == m_footer)
        return;
    m_header = header;
    m_footer = footer;
    emit changed();
}

void RefreshController::requestRefresh()
{
    if (m_header == Header::refreshing)
        return;
    emit refreshRequested();
}

void RefreshController::requestLoad()
{
    if (m_header == Header::refreshing || m_footer != Footer::idle)
        return;
    set(m_header, Footer::loading);
    emit loadRequested();
}

void RefreshController::beginRefresh()
{
    set(Header::refreshing, m_footer == Footer::loading ? Footer::idle : m_footer);
}

void RefreshController::refreshCompleted()
{
    set(Header::idle, Footer::idle);
}

void RefreshController::loadComplete()
{
    set(m_header, Footer::idle);
}

void RefreshController::loadNoData()
{
    set(m_header, Footer::noMore);
}

void RefreshController::resetNoData()
{
    set(m_header, Footer::idle);
}
