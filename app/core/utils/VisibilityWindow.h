#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace vrex {

// Whether a wall or route of the owner may be shown: visible items to everybody, hidden ones only
// to their owner (a signed-in viewer with the owner's uid) and in administrator mode.
bool isVisibleTo(const QString& ownerId, bool hidden, bool adminMode, const QString& viewerUid);

// An author may delete a hidden wall at any time, a visible one within 72 hours of creating it.
bool canAuthorDeleteWall(const QDateTime& createdAt, bool hidden);

// A published route may be hidden again within 72 hours of its publication.
bool canHideAgain(const std::optional<QDateTime>& publishedAt);

}  // namespace vrex
