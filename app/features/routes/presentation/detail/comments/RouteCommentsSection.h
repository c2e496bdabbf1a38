#pragma once

// The comments card of the route page: the title, the route's 50 newest comments live (a ring
// until they are read, and while their listening fails), without those of blocked and blocking
// climbers and those the viewer reported, each a CommentTile; for a signed-in climber, under a
// line, the composer. Posting stores the comment and the comment stamp in one batch (5 s apart
// on this device, waiting for the database at most the write wait); deleting asks the author
// first and waits for the database's answer. Failures are told in a note.
#include "core/ascents/RouteStat.h"
#include "core/social/shield/ContentShield.h"
#include "features/routes/domain/comments/RouteComment.h"
#include "features/routes/presentation/detail/comments/CommentComposer.h"
#include "features/routes/presentation/detail/comments/CommentTile.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {

class ProgressRing;
class StyledText;
class VrexCard;

namespace routeCommentsMetrics {
inline constexpr int padding = 16;
inline constexpr double titleSize = 16;
inline constexpr int titleWeight = 700;
inline constexpr int titleGap = 12;
inline constexpr int tileGap = 16;
inline constexpr int ringSize = 22;
inline constexpr double ringStroke = 2.4;
inline constexpr int ringPadding = 8;
inline constexpr double emptySize = 14;
inline constexpr int dividerGap = 14;
}  // namespace routeCommentsMetrics

class RouteCommentsSection : public QWidget {
    Q_OBJECT
public:
    RouteCommentsSection(QString wallId, QString routeId, QWidget* parent = nullptr);

    const QString& wallId() const { return wallId_; }
    const QString& routeId() const { return routeId_; }

    // Posts the composer's text, trimmed (nothing for a blank one or one above 200, while signed
    // out or while a post is being sent; a note while the cooldown runs).
    QCoro::Task<> submit();
    // A comment's delete button: asks first when `ask`, then deletes it.
    QCoro::Task<> onDeletePressed(QString commentId, bool ask);

    // The tiles shown, in order (newest first).
    const std::vector<CommentTile*>& tiles() const { return shown_; }
    CommentTile* tileOf(const QString& commentId) const;
    bool showsProgress() const;
    bool showsEmptyText() const;
    StyledText* title() const { return title_; }
    StyledText* emptyText() const { return empty_; }
    // None while signed out.
    CommentComposer* composer() const { return composer_; }
    bool isSending() const { return sending_; }

private:
    QCoro::Task<> deleteComment(QString commentId);
    void setSending(bool sending);
    void showList();
    void showComposer();

    QString wallId_;
    QString routeId_;
    // None until the first list arrives, and while the listening fails.
    std::optional<std::vector<RouteComment>> comments_;
    ContentShield shield_;
    CommentTileViewer viewer_;
    bool sending_ = false;
    StyledText* title_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    ProgressRing* progress_ = nullptr;
    StyledText* empty_ = nullptr;
    QWidget* composerArea_ = nullptr;
    QPointer<CommentComposer> composer_;
    // Whom the composer was made for.
    std::optional<QString> composerUid_;
    std::vector<CommentTile*> shown_;
};

}  // namespace vrex
