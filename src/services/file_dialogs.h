#pragma once

#include <QCoroTask>
#include <QString>

// The system's file dialogs as controllers see them. Each answers when the user is done, without
// blocking the interface; an empty text means the dialog was cancelled. The widget dialogs
// implement it; tests answer from a script.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // The dialogs in use; when none are set every dialog answers as cancelled.
    static FileDialogs &to();
    static FileDialogs *current();
    static void setCurrent(FileDialogs *dialogs);

    // One existing picture file.
    virtual QCoro::Task<QString> pickPicture() = 0;
    // Where to save a file, proposing suggestedName; filter like "PNG (*.png)" (empty: any file).
    virtual QCoro::Task<QString> saveFile(QString suggestedName, QString filter = {}) = 0;
    // An existing folder.
    virtual QCoro::Task<QString> chooseFolder() = 0;
};
