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

// ---------------------------------------------------------------- one helper for every call

// How a screen words a failed call. The form covers an answer with a Code other than 0; a call that
// produced no answer is worded with the thrown key (default "err_server") + ":" + what went wrong,
// or the key alone.
class FailForm {
public:
    enum class Kind { op, server, serverCode, opMsg, alone };

    // operation + ":(" + Code + ")" + Msg
    static FailForm op(QString operation) { return FailForm(Kind::op, std::move(operation)); }
    // "err_server" + ":(" + Code + ")" + Msg
    static FailForm server() { return FailForm(Kind::server, {}); }
    // "err_server" + "(" + Code + ")"
    static FailForm serverCode() { return FailForm(Kind::serverCode, {}); }
    // operation + ":" + Msg
    static FailForm opMsg(QString operation) { return FailForm(Kind::opMsg, std::move(operation)); }
    // text alone, whatever the Code and Msg
    static FailForm alone(QString text) { return FailForm(Kind::alone, std::move(text)); }

    // A call without an answer reads as the translated key + ":" + what went wrong.
    FailForm thrown(QString key) const
    {
        FailForm f = *this;
        f.m_thrownKey = std::move(key);
        f.m_thrownAlone = false;
        return f;
    }
    // A call without an answer reads as the translated key alone.
    FailForm thrownAlone(QString key = QStringLiteral("err_server")) const
    {
        FailForm f = *this;
        f.m_thrownKey = std::move(key);
        f.m_thrownAlone = true;
        return f;
    }

    QString answerText(qint64 code, const QString &msg) const
    {
        switch (m_kind) {
        case Kind::op:
            return failText(m_operation, code, msg);
        case Kind::server:
            return failText(serverText(), code, msg);
        case Kind::serverCode:
            return serverCodeText(code);
        case Kind::opMsg:
            return m_operation + QStringLiteral(":") + msg;
        case Kind::alone:
            return m_operation;
        }
        return {};
    }
    QString thrownText(const CallError &error) const
    {
        return m_thrownAlone ? trText(m_thrownKey) : ::thrownText(m_thrownKey, error);
    }

private:
    FailForm(Kind kind, QString operation) : m_kind(kind), m_operation(std::move(operation)) {}

    Kind m_kind;
    QString m_operation;
    QString m_thrownKey = QStringLiteral("err_server");
    bool m_thrownAlone = false;
};

// What a finished call means for the screen: nothing (Code 0), or a failure with the text to show.
// The text is empty when the session guard speaks for the failure (the token was refused: the
// console signs out with its own message), so a screen shows nothing of its own then.
class Failure {
public:
    Failure() = default;
    static Failure withText(QString text, qint64 code = -1) { return Failure(true, std::move(text), code); }
    // A refused token: the session guard tells the user.
    static Failure guarded() { return Failure(true, {}, -1); }

    explicit operator bool() const { return m_failed; }
    bool failed() const { return m_failed; }
    // The session guard speaks instead of the screen.
    bool silent() const { return m_failed && m_text.isEmpty(); }
    const QString &text() const { return m_text; }
    // The answer's Code; -1 when the call produced no answer.
    qint64 code() const { return m_code; }

private:
    Failure(bool failed, QString text, qint64 code) : m_failed(failed), m_text(std::move(text)), m_code(code) {}

    bool m_failed = false;
    QString m_text;
    qint64 m_code = 0;
};

// The failure of a reply in the screen's form, or none when it answered Code 0. A call the user
// stopped waiting for, and a change whose outcome is unknown (no answer by the deadline, or Esc after
// it was sent), say so in their own words whatever the form: they are no failure of the backend's.
template <class Resp>
Failure failureOf(const Reply<Resp> &reply, const FailForm &form)
{
    if (!reply.ok()) {
        const CallError &error = reply.error();
        if (error.guarded)
            return Failure::guarded();
        if (error.outcomeUnknown || error.kind == CallError::Kind::cancelled)
            return Failure::withText(error.message);
        return Failure::withText(form.thrownText(error));
    }
    if (reply->code() == 0)
        return {};
    return Failure::withText(form.answerText(reply->code(), qstr(reply->msg())), reply->code());
}
