#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The date part as "yyyy-MM-dd", e.g. "2024-03-05".
QString toDateString(const QDateTime &dateTime);
QString toDateString(const QDate &date);
