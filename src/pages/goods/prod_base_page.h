/*
 * A QWidget tab that is handed a GoodsInfoController and does not create one. The public accessors
 * expose the form's inputs, the Markdown editor and preview, the cover and carousel pictures, the
 * app bar and the delete button. redraw() is the public entry for showing the controller's state,
 * while the private build, sync and row helpers assemble the form and refresh it. allowed()
 * reports m_allowed, which starts false. The page also overrides eventFilter, so it can react to
 * events of objects it watches.
 */
#pragma once

#include <QString>
#include <QWidget>

class GoodsInfoController;
class AppBarWidget;
class AvatarWidget;
class LogosEditWidget;
class MarkdownTextInput;
class MarkdownView;
class RadioWidget;
class TitleInputWidget;
class ButtonFlatWidget;
class QVBoxLayout;
class QHBoxLayout;

// The project editor's first tab, "基本资料": the basic data of the project over the editor's
// controller. Empty for users without the module goodsBase.
class ProdBasePage final : public QWidget {
    Q_OBJECT
public:
    explicit ProdBasePage(GoodsInfoController *controller, QWidget *parent = nullptr);

    // Shows the controller's state (the form is laid out again when the kind of project changed).
    void redraw();

    bool allowed() const { return m_allowed; }
    AppBarWidget *appBar() const { return m_bar; }
    ButtonFlatWidget *deleteButton() const { return m_delete; }
    TitleInputWidget *nameInput() const { return m_name; }
    TitleInputWidget *introInput() const { return m_intro; }
    TitleInputWidget *tagsInput() const { return m_tags; }
    TitleInputWidget *addrInput() const { return m_addr; }
    TitleInputWidget *ratioInput() const { return m_ratio; }
    MarkdownTextInput *bodyInput() const { return m_body; }
    MarkdownView *previewView() const { return m_preview; }
    AvatarWidget *coverView() const { return m_cover; }
    AvatarWidget *bodyPicView() const { return m_bodyPicture; }
    LogosEditWidget *carouselEditor() const { return m_carousel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void sync();
    void syncBodyPictures();
    // Takes the widgets for one line of the form. The spacing is 12 unless the caller passes
    // another value.
    QWidget *row(const QList<QWidget *> &children, int spacing = 12);
    void addRow(QWidget *row);
    void stylePreview();

    GoodsInfoController *m_c;
    bool m_allowed = false;
    AppBarWidget *m_bar = nullptr;
    ButtonFlatWidget *m_delete = nullptr;
    QVBoxLayout *m_form = nullptr;
    qint64 m_builtTp = -1;
    bool m_built = false;

    AvatarWidget *m_cover = nullptr;
    QString m_shownCover;
    LogosEditWidget *m_carousel = nullptr;
    QString m_shownCarousel;
    // Radio groups are kept as lists of RadioWidget pointers. The header does not fix how many
    // options each list holds.
    QList<RadioWidget *> m_actRadios;
    QList<RadioWidget *> m_expRadios;
    TitleInputWidget *m_name = nullptr;
    TitleInputWidget *m_intro = nullptr;
    TitleInputWidget *m_tags = nullptr;
    TitleInputWidget *m_addr = nullptr;
    MarkdownTextInput *m_body = nullptr;
    MarkdownView *m_preview = nullptr;
    AvatarWidget *m_bodyPicture = nullptr;
    QString m_shownBodyPicture;
    QVBoxLayout *m_bodyPictureList = nullptr;
    QStringList m_shownPictureList;
    QString m_shownSelected;
    // The crop radios sit next to m_ratioRow and m_ratio, the widgets kept for the ratio line of
    // the form.
    QList<RadioWidget *> m_cropRadios;
    QWidget *m_ratioRow = nullptr;
    TitleInputWidget *m_ratio = nullptr;
};
