#pragma once

#include <memory>

#include "services/file_dialogs.h"

#include <QString>

class QFileDialog;

// The file dialogs as window-modal Qt dialogs over the console's window, opened with open() and
// awaited through their signals, so the interface keeps running. Each kind remembers the folder
// it was last left in, and opens in a folder that exists (the home folder at worst).
class WidgetFileDialogs final : public FileDialogs {
public:
    QCoro::Task<QString> pickPicture() override;
    QCoro::Task<QString> saveFile(QString suggestedName, QString filter = {}) override;
    QCoro::Task<QString> chooseFolder() override;

    // "图片 (*.jpg *.jpeg *.png ...)" for the picture formats this build can read.
    static QString pictureFilter();

private:
    // lastFolder is shared with the dialog's wait, so a closed console leaves nothing dangling.
    static QCoro::Task<QString> run(QFileDialog *dialog, std::shared_ptr<QString> lastFolder);

    std::shared_ptr<QString> m_pictureFolder = std::make_shared<QString>();
    std::shared_ptr<QString> m_saveFolder = std::make_shared<QString>();
    std::shared_ptr<QString> m_folderFolder = std::make_shared<QString>();
};
