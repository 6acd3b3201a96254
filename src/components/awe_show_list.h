#pragma once

#include "models/awe_model.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPersistentModelIndex>

class ViewPictures;

// Answered questions, one row per question shown: "title: answer" by kind, or the title and the
// pictures of a picture answer. Questions of a kind outside the table show nothing and have no row.
// A row's texts and pictures are read from its question the first time they are asked for, so a
// questionnaire of any size costs what its rows on screen cost.
class AweShowModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // the question's kind (qint64)
        PicturesRole,                // the web addresses of a picture answer (QStringList)
        TextCutRole,                 // the line was longer than a view quotes (bool)
    };

    using QAbstractListModel::QAbstractListModel;

    // Shows awes (shared, not copied); answeredOnly leaves out the questions without an answer.
    void setAwes(const QList<AweModel> &awes, bool answeredOnly = false);
    const AweModel *awe(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    // DisplayRole: the line shown (quoted, see TextQuote), or the title of a picture question.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The line of kinds 0-2 in full: title + ": " + the answer (+ " " + unit for an indicator);
    // empty for the others.
    static QString lineText(const AweModel &awe);
    // The pictures of a picture answer (bucket card); none for an absent or empty-text answer.
    static QStringList pictureUrls(const AweModel &awe);

private:
    struct Shown {
        bool read = false;
        bool cut = false;
        QString line;
        QStringList pictures;
    };
    const Shown &shown(int row) const;

    QList<AweModel> m_awes;
    QList<int> m_rows; // index into m_awes of each row
    mutable QList<Shown> m_shown;
};

// The answers of a questionnaire or a health card as one scrolling list (components of the
// health-data views): 15-pixel medium texts, choice and indicator answers on one line, text answers
// over at most five, picture answers as their title over the pictures three to a row, each 120 high
// and shown whole; entries 5 apart. A click on a picture opens it in the gallery, Enter the current
// row's pictures. A text cut short shows what it holds in a tooltip. Rows are laid out a batch at a
// time and painted only while in view; pictures load as they come into view.
class AweShowList final : public QListView {
    Q_OBJECT
public:
    explicit AweShowList(QWidget *parent = nullptr);

    AweShowModel *answers() const { return m_model; }
    ViewPictures *pictures() const { return m_pictures; }

    // The lines row draws at the view's width.
    QStringList lines(int row) const;
    // Where picture `picture` of row is drawn, in viewport coordinates (empty when there is none).
    QRect pictureRect(int row, int picture) const;

    static constexpr int kTextSize = 15;
    static constexpr int kTextWeight = 500;
    static constexpr int kTextLines = 5;
    static constexpr int kSpacing = 5;
    static constexpr int kColumns = 3;
    static constexpr int kPictureHeight = 120;

signals:
    // The gallery was asked for with these addresses, from index, before it opened.
    void galleryRequested(const QStringList &urls, int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The picture under a viewport point: its row and its place in the row, or row -1.
    std::pair<int, int> pictureAt(const QPoint &at) const;
    void openGallery(const QStringList &urls, int index);

    AweShowModel *m_model;
    ViewPictures *m_pictures;
    std::pair<int, int> m_pressed{-1, -1};
};
