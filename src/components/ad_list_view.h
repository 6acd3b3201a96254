#pragma once

#include "components/ad_item_row.h"

#include <QHash>
#include <QImage>
#include <QListView>
#include <QPointer>

#include <functional>

class AdListModel;
class ImageLoad;

struct AdListOptions {
    double ratio = 3.0;     // the placement pictures' width / height, 100 high
    int highlighted = 0;    // this many first rows have a light blue background
    bool dividers = false;  // a line between rows; otherwise an 8-high gap
    std::function<void(int row)> onState = {};  // "上线" / "下线"
    std::function<void(int row)> onUp = {};
    std::function<void(int row)> onDown = {};
    std::function<void(int row)> onDelete = {};
    std::function<void(int row)> onDeleteKey = {}; // the Delete key; without it, as onDelete
};

// A list of promotion rows (AdItemRow) over an AdListModel. The row's buttons run the callbacks
// with the row; the keyboard moves a cursor row with the arrows, and on it Space presses "上线" or
// "下线", Alt+Up and Alt+Down move it, Delete deletes it (through onDeleteKey where given, which
// may ask first). Pictures load from the store without caching and show a placeholder until they
// arrive.
class AdListView final : public QListView {
    Q_OBJECT
public:
    using Options = AdListOptions;

    explicit AdListView(Options options = {}, QWidget *parent = nullptr);
    ~AdListView() override;

    AdListModel *listModel() const { return m_model; }
    const Options &options() const { return m_options; }
    // Shows these entries (the cursor stays on the same entry). With refreshPictures the pictures
    // are fetched again; the old ones stay on screen until the new ones arrive.
    void setEntries(const QList<AdEntry> &entries, bool refreshPictures);
    // Where a part of a row is, in viewport coordinates.
    QRect partRect(int row, AdItemRow::Part part) const;
    QRect rowRect(int row) const;
    bool isHighlighted(int row) const { return row >= 0 && row < m_options.highlighted; }
    // Pictures still on their way.
    int loadingPictures() const;
    // The picture of url as shown now: null while it has not arrived or failed.
    QImage shownPicture(const QString &url) const { return m_pictures.value(url).image; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    friend class AdItemDelegate;
    struct Picture {
        QImage image;
        bool failed = false;
        bool stale = false;
        QPointer<ImageLoad> job;
    };

    // The picture for url as it stands (null: the placeholder); starts loading it when needed.
    QImage picture(const QString &url, QSize size);
    AdItemRow::Look lookOf(int row) const;
    void run(const std::function<void(int)> &callback, int row);
    void setHover(int row, AdItemRow::Part part);

    Options m_options;
    AdItemRow m_row;
    AdListModel *m_model;
    QHash<QString, Picture> m_pictures;
    int m_hoverRow = -1;
    AdItemRow::Part m_hoverPart = AdItemRow::Part::none;
    int m_pressRow = -1;
    AdItemRow::Part m_pressPart = AdItemRow::Part::none;
};
