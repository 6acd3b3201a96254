#pragma once

#include "controls/list_tile_widget.h"

#include <QStringList>

class AvatarWidget;

// The project of an application as a list tile: the project's picture as a 70-pixel avatar, its
// name, its tags as small outlined chips, and its introduction.
class RequItemWidget final : public ListTileWidget {
    Q_OBJECT
public:
    // gid: the project's id (its picture is "qelgoods/<gid>.jpg"); tags: comma-separated.
    RequItemWidget(qint64 gid, const QString &alias, const QString &tags, const QString &intro,
                   QWidget *parent = nullptr);

    AvatarWidget *avatar() const;
    // The tags as shown, one per chip.
    QStringList chips() const { return m_chips; }

    // The tags of a comma-separated text, empty ones left out.
    static QStringList splitTags(const QString &tags);

private:
    QStringList m_chips;
};
