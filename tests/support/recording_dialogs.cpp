#include "recording_dialogs.h"

#include <QCoreApplication>
#include <QTimer>

RecordingFileDialogs::RecordingFileDialogs() : m_previous(FileDialogs::current())
{
    FileDialogs::setCurrent(this);
}

RecordingFileDialogs::~RecordingFileDialogs()
{
    if (FileDialogs::current() == this)
        FileDialogs::setCurrent(m_previous);
}

QCoro::Task<QString> RecordingFileDialogs::answer(QString kind, std::deque<QString> &script)
{
    QString path;
    if (!script.empty()) {
        path = script.front();
        script.pop_front();
    }
    // A held call drops whatever it took from the script and returns the path handed to release
    // instead.
    if (hold) {
        QString released;
        Wait wait{this, &released};
        co_await wait;
        path = released;
    }
    co_return path;
}

QCoro::Task<QString> RecordingFileDialogs::pickPicture()
{
    calls.append({QStringLiteral("picture"), {}, {}});
    QString path = co_await answer(QStringLiteral("picture"), pictures);
    co_return path;
}

QCoro::Task<QString> RecordingFileDialogs::saveFile(QString suggestedName, QString filter)
{
    calls.append({QStringLiteral("save"), suggestedName, filter});
    QString path = co_await answer(QStringLiteral("save"), saves);
    co_return path;
}

QCoro::Task<QString> RecordingFileDialogs::chooseFolder()
{
    calls.append({QStringLiteral("folder"), {}, {}});
    QString path = co_await answer(QStringLiteral("folder"), folders);
    co_return path;
}

void RecordingFileDialogs::release(const QString &path)
{
    if (m_open.empty())
        return;
    Open open = m_open.front();
    m_open.pop_front();
    *open.answer = path;
    // The coroutine is resumed from a zero-delay timer, so it runs on the event loop and not
    // inside the caller of release.
    QTimer::singleShot(0, QCoreApplication::instance(), [h = open.handle] { h.resume(); });
}

int RecordingFileDialogs::count(const QString &kind) const
{
    int n = 0;
    for (const auto &c : calls)
        n += c.kind == kind ? 1 : 0;
    return n;
}

RecordingQuestions::RecordingQuestions() : m_previous(Questions::current())
{
    Questions::setCurrent(this);
}

RecordingQuestions::~RecordingQuestions()
{
    if (Questions::current() == this)
        Questions::setCurrent(m_previous);
}

QCoro::Task<Questions::Unsaved> RecordingQuestions::askUnsaved()
{
    ++unsavedAsked;
    Unsaved answer = Unsaved::cancel;
    if (!unsavedAnswers.empty()) {
        answer = unsavedAnswers.front();
        unsavedAnswers.pop_front();
    }
    co_return answer;
}

QCoro::Task<bool> RecordingQuestions::confirmDelete(QString what)
{
    deletesAsked << what;
    bool answer = false;
    if (!deleteAnswers.empty()) {
        answer = deleteAnswers.front();
        deleteAnswers.pop_front();
    }
    co_return answer;
}
