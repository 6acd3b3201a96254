#pragma once

#include <QCoroTask>
#include <QWidget>

class CropView;
class QToolButton;

// The crop screen: a full page over the current one for a picked picture and a frame ratio. Its
// save button crops (Crop::image) and goes back with the new bytes; its back button goes back
// without them. Opened through the route Crop::kRoute with the arguments "bytes" and "ratio".
class AvatarEditWidget final : public QWidget {
    Q_OBJECT
public:
    AvatarEditWidget(const QByteArray &bytes, double ratio, QWidget *parent = nullptr);
    // From route arguments.
    explicit AvatarEditWidget(const QVariantMap &args, QWidget *parent = nullptr);

    CropView *editor() const { return m_editor; }

    // Crops to the frame: on success goes back with the bytes; an empty result shows "Save failed"
    // and stays; a failure on the way shows "err_mobile: ..." and goes back without new bytes.
    QCoro::Task<> onSave();
    void onBack();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void placeSaveButton();

    CropView *m_editor;
    QToolButton *m_save;
    bool m_saving = false;
};
