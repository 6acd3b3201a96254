/*
 * Finds the FileDialogs registered in Services. When none is set, to() falls back to a
 * NoFileDialogs whose every dialog completes at once with an empty text, read as cancelled.
 */
#include "services/file_dialogs.h"

#include "services/services.h"

namespace {

// Stands in while no dialogs are set (a console without a window): everything is cancelled.
class NoFileDialogs final : public FileDialogs {
public:
    QCoro::Task<QString> pickPicture() override { co_return QString(); }
    QCoro::Task<QString> saveFile(QString, QString) override { co_return QString(); }
    QCoro::Task<QString> chooseFolder() override { co_return QString(); }
};

} // namespace

FileDialogs &FileDialogs::to()
{
    Services &services = Services::to("FileDialogs");
    if (services.fileDialogs)
        return *services.fileDialogs;
    // The fallback is created and kept by Services, so repeated calls reuse one instance.
    return services.local<NoFileDialogs>();
}

FileDialogs *FileDialogs::current()
{
    Services *services = Services::current();
    // Unlike to(), this gives null rather than the fallback when nothing is registered.
    return services ? services->fileDialogs : nullptr;
}

void FileDialogs::setCurrent(FileDialogs *dialogs)
{
    // Without Services the assignment is silently dropped.
    if (Services *services = Services::current())
        services->fileDialogs = dialogs;
}
