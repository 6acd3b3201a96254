#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <mutex>

// Generated JPEG pictures for the demo: drawn offscreen, each different by its seed.
namespace devserver::pictures {

// Held while drawing text offscreen; documents take it too.
std::mutex &paintLock();

// A portrait: a coloured square with the person's first character.
QByteArray avatar(const QString &name, int seed, int size = 240);
// A merchant or category emblem: a rounded badge with one or two characters.
QByteArray emblem(const QString &text, int seed, int size = 240);
// A promotional picture: gradient, shapes, a title and a line under it.
QByteArray poster(const QString &title, const QString &subtitle, int seed, QSize size);
// An identity document side (ratio 1.58:1), front with portrait area, back with emblem.
QByteArray document(const QString &name, const QString &number, bool male, bool front, int seed);
// A handwritten-looking signature on white.
QByteArray signature(const QString &name, int seed);
// A photograph-like picture: soft shapes with a caption (health record pictures, review pictures).
QByteArray photo(const QString &caption, int seed, QSize size = QSize(480, 360));

} // namespace devserver::pictures
