#include "services/file_dialogs.h"

namespace {

// Stands in while no dialogs are set (a console without a window): everything is cancelled.
class NoFileDialogs final : public FileDialogs {
public:
    QCoro::Task<QString> pickPicture() override { co_return QString(); }
    QCoro::Task<QString> saveFile(QString, QString) override { co_return QString(); }
    QCoro::Task<QString> chooseFolder() override { co_return QString(); }
};

FileDialogs *g_current = nullptr;

} // namespace

FileDialogs &FileDialogs::to()
{
    static NoFileDialogs none;
    return g_current ? *g_current : none;
}

FileDialogs *FileDialogs::current()
{
    return g_current;
}

void FileDialogs::setCurrent(FileDialogs *dialogs)
{
    g_current = dialogs;
}
