#pragma once

#include "services/file_dialogs.h"
#include "services/questions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <coroutine>
#include <deque>

// File dialogs answered from a script. Every call is recorded; each kind answers the next
// scripted path (empty = cancelled, also when nothing is scripted). With hold set, a call stays
// open until release() answers it, as a user who has not chosen yet.
class RecordingFileDialogs final : public FileDialogs {
public:
    struct Call {
        QString kind; // "picture", "save", "folder"
        QString suggestedName;
        QString filter;
    };

    RecordingFileDialogs();
    ~RecordingFileDialogs() override;

    QList<Call> calls;
    std::deque<QString> pictures;
    std::deque<QString> saves;
    std::deque<QString> folders;
    bool hold = false;

    QCoro::Task<QString> pickPicture() override;
    QCoro::Task<QString> saveFile(QString suggestedName, QString filter = {}) override;
    QCoro::Task<QString> chooseFolder() override;

    // Calls waiting for an answer.
    int openCount() const { return int(m_open.size()); }
    // Answers the oldest open call with path (resumed from the event loop).
    void release(const QString &path);

    int count(const QString &kind) const;

private:
    struct Open {
        std::coroutine_handle<> handle;
        QString *answer;
    };
    struct Wait {
        RecordingFileDialogs *owner;
        QString *answer;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { owner->m_open.push_back({h, answer}); }
        void await_resume() const noexcept {}
    };
    QCoro::Task<QString> answer(QString kind, std::deque<QString> &script);

    std::deque<Open> m_open;
    FileDialogs *m_previous;
};

// The console's questions answered from a script, each recorded. An unsaved-changes question takes
// the next scripted answer (cancel when none is left); a delete confirmation the next scripted
// answer (no when none is left).
class RecordingQuestions final : public Questions {
public:
    RecordingQuestions();
    ~RecordingQuestions() override;

    std::deque<Unsaved> unsavedAnswers;
    std::deque<bool> deleteAnswers;
    int unsavedAsked = 0;
    QStringList deletesAsked;

    QCoro::Task<Unsaved> askUnsaved() override;
    QCoro::Task<bool> confirmDelete(QString what) override;

private:
    Questions *m_previous;
};
