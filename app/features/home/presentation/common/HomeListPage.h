#pragma once

#include "core/widgets/FittedScrollArea.h"

#include <QWidget>

#include <functional>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

class FrostedAppBar;
class StyledText;

namespace homeListPageMetrics {
inline constexpr int listPadding = 16;  // above and below the list
}  // namespace homeListPageMetrics

// The full page of a home list: an app bar with the title (back when there is a page below) over
// the list scrolling on the page background.
class HomeListPage : public QWidget {
    Q_OBJECT
public:
    using TitleOf = std::function<QString(const l10n::AppLocalizations&)>;

    HomeListPage(TitleOf title, QWidget* list, QWidget* parent = nullptr);

    FrostedAppBar* appBar() const { return bar_; }
    StyledText* titleText() const { return title_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QWidget* list() const { return list_; }

private:
    FrostedAppBar* bar_;
    StyledText* title_;
    PlainScrollArea* scroll_;
    QWidget* list_;
};

}  // namespace vrex
