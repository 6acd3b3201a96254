#pragma once

#include "controls/picture_box.h"
#include "models/logo_info.h"

#include <QImage>

// One picture of the object store in a box. A picked picture waiting for upload shows its bytes;
// any other loads its public link, showing "assets/images/default.png" meanwhile and, when that
// fails, "assets/images/avatar.jpg" for a user picture or "assets/images/default.png" for any
// other. Everything is stretched to fill the box.
class AvatarWidget final : public PictureBox {
    Q_OBJECT
public:
    enum class State { loading, shown, failed };

    // height <= 0: the layout decides the size; width = height x widthFactor.
    explicit AvatarWidget(const LogoInfo &logo, int height = 0, QWidget *parent = nullptr);

    AvatarWidget &setCached(bool cached);
    AvatarWidget &setWidthFactor(int factor);
    AvatarWidget &setRadius(double radius);
    // Shows another picture, or the same picture after its bytes or name changed.
    void setLogo(const LogoInfo &logo);

    const LogoInfo &logo() const { return m_logo; }
    State state() const { return m_state; }
    bool cached() const { return m_cached; }
    // The picture shown in place of the loaded one (the placeholder while loading, the failure
    // picture after a failure); empty when the loaded picture is shown.
    QString fallbackAsset() const;

    QSize sizeHint() const override;

    static inline const QString kLoadingAsset = QStringLiteral(":/assets/images/default.png");
    static inline const QString kUserFailedAsset = QStringLiteral(":/assets/images/avatar.jpg");

signals:
    void stateChanged(AvatarWidget::State state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void reload() override;
    void pictureLoaded(const QImage &image) override;
    void pictureFailed() override;

private:
    void applySize();
    void setState(State state);

    LogoInfo m_logo;
    int m_height = 0;
    int m_widthFactor = 1;
    double m_radius = 0;
    bool m_cached = false;
    State m_state = State::loading;
    QImage m_image;
};
