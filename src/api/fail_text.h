#pragma once

// The failure texts every screen shows, built in one place.

#include "api/rpc.h"
#include "i18n/translation.h"

#include <QString>

#include <string>

inline QString qstr(const std::string &s)
{
    return QString::fromStdString(s);
}

inline std::string pbstr(const QString &s)
{
    return s.toStdString();
}

// operation + ":(" + code + ")" + msg, e.g. "获取数据失败:(3)no such merchant".
inline QString failText(const QString &operation, qint64 code, const QString &msg)
{
    return operation + QStringLiteral(":(") + QString::number(code) + QStringLiteral(")") + msg;
}

template <class Resp>
QString failText(const QString &operation, const Resp &resp)
{
    return failText(operation, resp.code(), qstr(resp.msg()));
}

// "err_server" alone.
inline QString serverText()
{
    return trText(QStringLiteral("err_server"));
}

// "err_server" + ":(" + code + ")" + msg.
template <class Resp>
QString serverFailText(const Resp &resp)
{
    return failText(serverText(), resp);
}

// "err_server" + "(" + code + ")".
inline QString serverCodeText(qint64 code)
{
    return serverText() + QStringLiteral("(") + QString::number(code) + QStringLiteral(")");
}

template <class Resp>
QString serverCodeText(const Resp &resp)
{
    return serverCodeText(qint64(resp.code()));
}

// operation + ":" + msg, e.g. "保存失败:" + msg.
template <class Resp>
QString opMsgText(const QString &operation, const Resp &resp)
{
    return operation + QStringLiteral(":") + qstr(resp.msg());
}

// The translated text of key + ":" + what went wrong with a call that produced no answer.
inline QString thrownText(const QString &key, const CallError &error)
{
    return trText(key) + QStringLiteral(":") + error.message;
}
