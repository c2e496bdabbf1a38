#pragma once

// A route's authors as a row of chips (AuthorChip) in list order, the first (the creator) primary
// and none removable, scrolling sideways when wider than its place (the mouse wheel moves it, and
// the keyboard focus brings a chip into view: each chip with an account takes the focus and opens
// the profile on Enter or Space). No authors: nothing (zero size).
#include "core/social/people/AuthorRef.h"
#include "core/widgets/SidewaysStrip.h"

#include <QWidget>

#include <vector>

class QHBoxLayout;

namespace vrex {

class AuthorChip;

namespace authorChipsRowMetrics {
inline constexpr int chipGap = 8;
}  // namespace authorChipsRowMetrics

class AuthorChipsRow : public QWidget {
    Q_OBJECT
public:
    explicit AuthorChipsRow(std::vector<AuthorRef> authors, QWidget* parent = nullptr);

    void setAuthors(std::vector<AuthorRef> authors);
    const std::vector<AuthorRef>& authors() const { return authors_; }
    const std::vector<AuthorChip*>& chips() const { return chips_; }
    QScrollArea* scrollArea() const { return scroll_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();

    std::vector<AuthorRef> authors_;
    std::vector<AuthorChip*> chips_;
    SidewaysStrip* scroll_;
    QWidget* row_;
    QHBoxLayout* rowLayout_;
};

}  // namespace vrex
