#pragma once

#include "core/social/shield/ReportTarget.h"
#include "core/widgets/KeyTapDetector.h"

#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace vrex {

class HitArea;

namespace contentMenuMetrics {
inline constexpr int maxWidth = 420;
inline constexpr int paddingH = 12;
inline constexpr int paddingTop = 4;
// Below the rows, inside the bottom safe area (none on the desktop).
inline constexpr int paddingBottom = 12;
inline constexpr int rowHeight = 52;
inline constexpr int rowPaddingH = 12;
inline constexpr int iconSize = 22;
inline constexpr int iconGap = 16;
inline constexpr double textSize = 15;
inline constexpr double rowRadius = 12;
}  // namespace contentMenuMetrics

// One row of the content menu: an icon and a label; click, Enter or Space choose it, the arrow keys
// move between rows.
class ContentMenuRow : public KeyTapDetector {
    Q_OBJECT
public:
    ContentMenuRow(QIcon icon, std::optional<QColor> iconColour, std::function<void()> onTap, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    const QString& label() const { return label_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QIcon icon_;
    std::optional<QColor> iconColour_;
    QString label_;
};

// What the report row says: "Report inappropriate content", or the short "Report" where the content
// is a small item of a list (a comment).
enum class ContentMenuReportLabel { inappropriateContent, report };

// The sheet of the report-or-block menu: the report row, and the block row when offered. Closes
// with "report" or "block".
class ContentMenuSheet : public QWidget {
    Q_OBJECT
public:
    explicit ContentMenuSheet(bool canBlock, ContentMenuReportLabel reportLabel = ContentMenuReportLabel::inappropriateContent,
                              QWidget* parent = nullptr);

    ContentMenuRow* reportRow() const { return report_; }
    // nullptr when blocking is not offered.
    ContentMenuRow* blockRow() const { return block_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ContentMenuRow* report_ = nullptr;
    ContentMenuRow* block_ = nullptr;
};

// The report-or-block menu for someone else's content (owner uid, target and path): report opens
// the report sheet and gives `reported` when a report was sent; block (offered only for another,
// not yet blocked, non-empty owner) runs toggleBlockUser and gives `blocked` when it succeeded.
// Anything else — signed out, dismissed, declined, failed, the context gone — gives `none`. Never
// throws.
QCoro::Task<ContentMenuResult> showContentMenu(QWidget* context, QString ownerUid, ReportTarget target,
                                               QString contentPath,
                                               ContentMenuReportLabel reportLabel = ContentMenuReportLabel::inappropriateContent);

struct ContentMenuButtonOptions {
    // None: the muted text colour.
    std::optional<QColor> colour;
    // The side of the tap target (callers use 44 or 22).
    int size = 44;
    // The tap target's width when it differs from the size (route cards: 34).
    std::optional<int> width;
    int iconSize = 22;
    ContentMenuReportLabel reportLabel = ContentMenuReportLabel::inappropriateContent;
    // Called after the menu ended in a report or a block, while the button lives.
    std::function<void(ContentMenuResult)> onDone;
    // Instead, what the page the button is on does then (a step back from it): called while that
    // page stays, also when the report or block took the button away with the content it sat on
    // (the page showing a stand-in), with the page (router::pageOf) and nothing of the button's.
    std::function<void(ContentMenuResult, const QPointer<QObject>& page)> onDoneForPage;
};

// The small "more" button beside someone else's content that opens showContentMenu. Takes no room
// while signed out or on the signed-in user's own content. Horizontal dots when a width wider than
// the size is given, else vertical dots. One menu at a time.
class ContentMenuButton : public QWidget {
    Q_OBJECT
public:
    using Options = ContentMenuButtonOptions;

    ContentMenuButton(ReportTarget target, QString contentPath, QString ownerUid, Options options = {},
                      QWidget* parent = nullptr);

    // Another piece of content in the same place (a card that shows another route): offered again
    // by its owner.
    void setContent(QString contentPath, QString ownerUid);

    HitArea* hitArea() const { return hit_; }
    // Whether the button is offered (signed in, someone else's content).
    bool isOffered() const { return offered_; }
    bool menuOpen() const { return open_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QCoro::Task<> openMenu();
    void setOffered(bool offered);

    ReportTarget target_;
    QString contentPath_;
    QString ownerUid_;
    std::optional<QString> me_;
    Options options_;
    HitArea* hit_ = nullptr;
    bool offered_ = false;
    bool open_ = false;
};

}  // namespace vrex
