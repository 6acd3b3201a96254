#pragma once

// Reading a record that may be large without holding the interface thread: the text is decoded on
// a worker thread and the caller resumes with the outcome.

#include "models/json_decode.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <string>

// Record::decode(text) run on the global thread pool. The caller checks that it still lives after
// the wait, as after a call.
template <class Record>
QCoro::Task<Decoded<Record>> decodeInBackground(std::string text)
{
    QFuture<Decoded<Record>> work = QtConcurrent::run([text = std::move(text)] { return Record::decode(text); });
    Decoded<Record> decoded = co_await work;
    co_return decoded;
}
