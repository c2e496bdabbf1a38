#pragma once

// The one frame of a page that lists people or records: the frosted app bar with its title (and
// actions), the centred loader while the list is on its way, the empty page, the error (the kit's
// error view with or without retry, or the page's own message), and the list itself: rows made as
// widgets in a column (a list of a few dozen), a virtualised column (rows made as they come into
// view, for long lists), or content of the feature's own (paged cards, a board). The feature keeps
// its rows, texts and what it watches, and tells the page which state to show.
#include "core/theme/AppTheme.h"
#include "core/widgets/AsyncPageStack.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/Adaptive.h"
#include "core/widgets/layout/VirtualizedList.h"

#include <QIcon>
#include <QMargins>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {

class AsyncErrorView;
class HitArea;
class IconView;

namespace listPageMetrics {
inline constexpr int backIconSize = 20;
// How far beyond the view a virtualised list makes its rows.
inline constexpr int preparedMargin = 400;
}  // namespace listPageMetrics

// A message in place of the rows: an optional icon above a centred text, the two centred together
// in the page with the padding around them.
struct ListMessageLook {
    QIcon icon;  // none: the text alone
    int iconSize = 48;
    std::function<QColor(const AppTheme&)> iconColour;  // the muted text colour when not given
    int gap = 12;
    double textSize = 15;           // in the secondary text colour,
    StyledText::StyleOf textStyle;  // unless a style of its own is given
    int padding = 32;
};

// The page of one ListMessageLook; `setText` and `setIconShown` change it in place.
class ListMessagePage : public QWidget {
    Q_OBJECT
public:
    explicit ListMessagePage(const ListMessageLook& look, QWidget* parent = nullptr);

    void setText(const QString& text);
    void setIconShown(bool shown);
    StyledText* text() const { return text_; }
    // nullptr without an icon.
    IconView* icon() const { return icon_; }

private:
    StyledText* text_;
    IconView* icon_ = nullptr;
};

// Where the rows lie: the sides the content padding (for a content column of at most
// `maxContentWidth`) less `sideInset`, `top` above the first row (below the bar when the list runs
// behind it), `bottom` below the last, `gap` between rows.
struct ListSpacing {
    double maxContentWidth = adaptiveMetrics::defaultMaxWidth;
    int sideInset = 0;
    int top = 0;
    int bottom = 0;
    int gap = 0;
};

// One row of a virtualised column: who it is, its reuse kind (VirtualizedItem), its height, and
// room around its place that its widget paints in (a card's shadow).
struct ListRow {
    QString key;
    int reuseKind = 0;
    int height = 0;
    QMargins outset;
};

class ListPage : public QWidget {
    Q_OBJECT
public:
    using Page = AsyncPageStack::Page;

    // `arrow`: the page's own back arrow (20 px), leaving by popOrGo (back, else home); `automatic`:
    // the bar's guarded back arrow, shown while there is a page below.
    enum class Back { arrow, automatic };
    // `rows`: widgets in a column of a scroll area (setRows); `virtualized`: a VirtualizedList whose
    // rows the page places one under another (setRows(std::vector<ListRow>)); `own`: the feature's
    // content widget.
    enum class Body { rows, virtualized, own };

    struct Options {
        // Names the parts: <name>Back, <name>Title, <name>Scroll or <name>List, <name>Empty
        // (with <name>EmptyText and <name>EmptyIcon), <name>Error.
        QString name;
        Back back = Back::arrow;
        // Where the page's own arrow leads when no page lies below it.
        QString backTo = QStringLiteral("/home");
        // In place of the page's title text (a title with an explanation dot beside it).
        QWidget* titleWidget = nullptr;
        std::vector<QWidget*> actions;
        int barHeight = FrostedAppBar::defaultHeight;
        QWidget* barBottom = nullptr;
        int barBottomHeight = 0;
        // The content runs on under the frosted bar; the loader and the messages stay below it.
        bool behindBar = false;
        Body body = Body::rows;
        QWidget* content = nullptr;  // Body::own, taken over
        ListSpacing spacing;
        // Body::rows: a widget above the rows (an intro line, taken over) and the gap below it.
        QWidget* rowsHeader = nullptr;
        int rowsHeaderGap = 0;
        // The empty page: a message of this look, else the caller's own page (taken over), else none.
        std::optional<ListMessageLook> empty;
        QWidget* emptyPage = nullptr;
        // A failed list shown as a message of this look (showErrorPage), else the caller's own page;
        // without either, showError gives the kit's error view.
        std::optional<ListMessageLook> errorMessage;
        QWidget* errorPage = nullptr;
        int loaderSize = ClimberLoader::defaultSize;
        // Paints the page background (a page of its own); off for a tab over the shell's backdrop.
        bool fillsBackground = true;
    };

    explicit ListPage(Options options, QWidget* parent = nullptr);
    ~ListPage() override;
    // A page filling the screen, its only content.
    static ListPage* filling(QWidget* screen, Options options);

    void setTitle(const QString& title);
    void setEmptyText(const QString& text);
    void setEmptyIconShown(bool shown);
    void setErrorText(const QString& text);

    void showLoading();
    void showEmpty();
    // The kit's error view for this error (retry button only with `retry`).
    AsyncErrorView* showError(std::exception_ptr error, std::function<void()> retry = {});
    // The error message (Options::errorMessage) or the caller's own error page.
    void showErrorPage();
    void showContent();
    Page page() const { return pages_->page(); }

    // Body::rows. The rows for the keys in their order: a row kept for a key stays (its state and
    // the focus with it) and is given to `refresh`, a new key's row comes from `make` (a child of
    // rowsColumn()), the rows of keys gone are deleted; then every row is given to `placed` at its
    // place (a divider above all but the first). The keyboard goes through them in order. A row whose
    // key is gone is deleted at once, or given to `drop` (a row that may be inside a question of its
    // own hides and goes later).
    struct RowsDelegate {
        std::function<QWidget*(int index)> make;
        std::function<void(QWidget* row, int index)> refresh;
        std::function<void(QWidget* row, int index)> placed;
        std::function<void(QWidget* row)> drop;
    };
    const std::vector<QWidget*>& setRows(const QStringList& keys, const RowsDelegate& delegate);
    const std::vector<QWidget*>& rows() const { return rows_; }
    // The rows as the feature's row type.
    template <typename Row>
    std::vector<Row*> rowsAs() const
    {
        std::vector<Row*> out;
        out.reserve(rows_.size());
        for (QWidget* row : rows_) out.push_back(static_cast<Row*>(row));
        return out;
    }
    // The rows, or the empty page when there are none.
    void showRowsOrEmpty();

    // Body::virtualized: the rows one under another at the list's width, placed again as the list's
    // width changes. The list's delegate is the caller's (list()->setDelegate).
    void setRows(std::vector<ListRow> rows);

    FrostedAppBar* appBar() const { return bar_; }
    // The page's own back arrow, or the bar's while it shows one.
    HitArea* backButton() const;
    // nullptr when the caller gave its own title widget.
    StyledText* titleText() const { return title_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QWidget* rowsColumn() const { return column_; }
    VirtualizedList* list() const { return list_; }
    QWidget* content() const { return content_; }
    AsyncPageStack* pages() const { return pages_; }
    ClimberLoader* loader() const { return pages_->loader(); }
    AsyncErrorView* errorView() const { return pages_->errorView(); }
    QWidget* emptyPage() const { return emptyPage_; }
    // The parts of a message empty page, else nullptr.
    StyledText* emptyText() const { return emptyMessage_ ? emptyMessage_->text() : nullptr; }
    IconView* emptyIcon() const { return emptyMessage_ ? emptyMessage_->icon() : nullptr; }
    StyledText* errorText() const { return errorMessage_ ? errorMessage_->text() : nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateSides();
    void placeRows();

    Options options_;
    FrostedAppBar* bar_ = nullptr;
    HitArea* back_ = nullptr;
    StyledText* title_ = nullptr;
    AsyncPageStack* pages_ = nullptr;
    QWidget* content_ = nullptr;
    PlainScrollArea* scroll_ = nullptr;
    QWidget* column_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    VirtualizedList* list_ = nullptr;
    QWidget* emptyPage_ = nullptr;
    ListMessagePage* emptyMessage_ = nullptr;
    ListMessagePage* errorMessage_ = nullptr;
    std::vector<QWidget*> rows_;
    QStringList rowKeys_;
    std::vector<ListRow> virtualRows_;
};

}  // namespace vrex
