/*
 * Opens the three file dialogs (pick a picture, save a file, choose a folder) as window-modal
 * QFileDialogs and awaits their finished signal in a coroutine instead of blocking. Each public
 * method builds a dialog over the active window, picks its start folder from a shared string kept
 * per kind, and hands it to run(). run() waits, reads the first selected path and writes that
 * path's folder back into the same shared string. The next dialog of the same kind therefore
 * starts where the last accepted one ended, and a cancelled dialog leaves the folder unchanged.
 */
#include "app/widget_file_dialogs.h"

#include "i18n/fixed_texts.h"
#include "ui/window_util.h"

#include <QApplication>
#include <QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QStandardPaths>

namespace {

// The dialog's parent is the window that has the focus, so the dialog sits over the window in use.
// When no window of the application is active, it falls back to the main window from WindowUtil.
QWidget *dialogParent()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return WindowUtil::mainWindow();
}

// Where a dialog opens: the folder it was last left in, else the usual folder of its kind, else the
// home folder. Only a folder that exists: a new account may have no Documents or Downloads folder
// yet, and a dialog opened there saves nowhere and chooses nothing.
QString startFolder(const QString &last, QStandardPaths::StandardLocation usual)
{
    // A remembered folder wins over the standard one. writableLocation can give an empty string,
    // which the isEmpty test skips. Example: last is empty and Pictures does not exist on disk, so
    // both tests fail and the home folder is returned.
    for (const QString &place : {last, QStandardPaths::writableLocation(usual)})
        if (!place.isEmpty() && QFileInfo(place).isDir())
            return place;
    return QDir::homePath();
}

} // namespace

QString WidgetFileDialogs::pictureFilter()
{
    // These are the extensions offered, in this order. Each is kept only if QImageReader reports
    // the format readable, so a build without HEIF support lists no *.heic or *.heif.
    static const char *const kCommon[] = {"jpg", "jpeg", "png", "gif", "bmp", "webp", "tif", "tiff", "heic", "heif"};
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    QStringList patterns;
    for (const char *ext : kCommon)
        if (readable.contains(QByteArray(ext)))
            patterns << QStringLiteral("*.") + QLatin1String(ext);
    // Example: with only jpg, jpeg and png readable, the parentheses hold "*.jpg *.jpeg *.png".
    // With none readable they are empty.
    return fixedText("图片 (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QCoro::Task<QString> WidgetFileDialogs::run(QFileDialog *dialog, std::shared_ptr<QString> lastFolder)
{
    // The guard notices if the dialog is destroyed during the wait, for instance with its parent
    // window. The dialog must then not be touched again.
    QPointer<QFileDialog> guard(dialog);
    dialog->setWindowModality(Qt::WindowModal);
    // open() returns at once, so the event loop keeps running, and the coroutine resumes when
    // finished delivers the result code.
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    // If the dialog was destroyed, the call reports no choice and leaves the remembered folder
    // alone.
    if (!guard)
        co_return QString();
    QString chosen;
    if (result == QDialog::Accepted)
        chosen = dialog->selectedFiles().value(0);
    if (!chosen.isEmpty() && lastFolder) {
        const QFileInfo info(chosen);
        *lastFolder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    }
    // deleteLater defers the destruction to the event loop, so the dialog is not destroyed while
    // its own finished signal is still being handled.
    dialog->deleteLater();
    co_return chosen;
}

QCoro::Task<QString> WidgetFileDialogs::pickPicture()
{
    auto *dialog = new QFileDialog(dialogParent(), fixedText("选择图片"),
                                   startFolder(*m_pictureFolder, QStandardPaths::PicturesLocation), pictureFilter());
    dialog->setObjectName(QStringLiteral("pickPictureDialog"));
    // ExistingFile accepts exactly one file that already exists.
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    QString path = co_await run(dialog, m_pictureFolder);
    co_return path;
}

QCoro::Task<QString> WidgetFileDialogs::saveFile(QString suggestedName, QString filter)
{
    // The folder is computed once because it serves both as the dialog's directory and as the base
    // of the preselected path below.
    const QString folder = startFolder(*m_saveFolder, QStandardPaths::DocumentsLocation);
    auto *dialog = new QFileDialog(dialogParent(), fixedText("保存文件"), folder, filter);
    dialog->setObjectName(QStringLiteral("saveFileDialog"));
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The suggested name's extension becomes the default suffix, so a name typed without one still
    // gets it. Example: suggestedName "report.xlsx" gives xlsx, and typing "march" saves
    // march.xlsx.
    const QString suffix = QFileInfo(suggestedName).suffix();
    if (!suffix.isEmpty())
        dialog->setDefaultSuffix(suffix);
    // The suggested name is preselected inside the start folder, so accepting at once saves there
    // under that name.
    dialog->selectFile(QDir(folder).filePath(suggestedName));
    QString path = co_await run(dialog, m_saveFolder);
    co_return path;
}

QCoro::Task<QString> WidgetFileDialogs::chooseFolder()
{
    // Without a remembered folder, this dialog starts in the downloads location. No filter is
    // passed, since only folders are listed.
    auto *dialog = new QFileDialog(dialogParent(), fixedText("选择文件夹"),
                                   startFolder(*m_folderFolder, QStandardPaths::DownloadLocation));
    dialog->setObjectName(QStringLiteral("chooseFolderDialog"));
    // With Directory mode and ShowDirsOnly, files are hidden and the accepted path is a folder,
    // which run() remembers as itself.
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    QString path = co_await run(dialog, m_folderFolder);
    co_return path;
}
