/*
 * Lets the user choose a point by moving a map under a fixed pin, by tapping it or by searching
 * for a place. PickLocationState holds the centre, zoom and search outcome; the widgets only show
 * it, through refreshConfirm for the hint and button and refreshResults for the search field and
 * results box. Both a tap and a chosen hit go through goTo, which moves the map and the state
 * together. open pushes the screen as a modal page and waits for the point that confirm pops.
 */
#include "core/map/PickLocationScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/map/MapPins.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vrex {

namespace pickLocationMetrics {
constexpr int pinSize = 44;
constexpr int panelMargin = 12;
constexpr int fieldHeight = 48;
constexpr double fieldRadius = 14;
constexpr int fieldIconSize = 20;
constexpr int arrowSize = 40;
constexpr int spinnerSize = 20;
constexpr double spinnerStroke = 2;
constexpr int resultsGap = 6;
// The whole box, padding included: at most 260 - 2 * 8 = 244 pixels of results show at a time.
constexpr int resultsMaxHeight = 260;
constexpr double resultsRadius = 14;
constexpr int resultsPadding = 8;
constexpr int hitIconSize = 18;
constexpr int hitRowPadding = 8;
constexpr int hitGap = 10;
constexpr int bottomPadding = 16;
constexpr int bottomGap = 10;
constexpr double hintSize = 13;
constexpr int shadowBlur = 12;
constexpr int shadowOffset = 2;
inline const QColor shadowColour = withAlpha(shadowInk, 0x33);
}  // namespace pickLocationMetrics

namespace {

// Holds what setSearchForTesting stored, and an empty function until then; open copies it into
// each screen it builds.
PickLocationState::Search& pickLocationTestSearch()
{
    static PickLocationState::Search search;
    return search;
}

// A raised rounded surface (the search field and the results box).
class PickLocationRaisedBox final : public QWidget {
public:
    PickLocationRaisedBox(double radius, QWidget* parent) : QWidget(parent), radius_(radius)
    {
        namespace m = pickLocationMetrics;
        // The effect applies to the widget with its children, and the widget takes ownership of
        // it.
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(m::shadowBlur);
        shadow->setOffset(0, m::shadowOffset);
        shadow->setColor(m::shadowColour);
        setGraphicsEffect(shadow);
        // Colours are looked up during painting, so a theme change needs no more than a repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorsOf(this).surface);
        painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
    }

private:
    double radius_;
};

// The fixed pin over the map's centre, its tip on the centre; it never takes the pointer.
class PickLocationCentrePin final : public QWidget {
public:
    explicit PickLocationCentrePin(QWidget* parent) : QWidget(parent)
    {
        // layoutOverlays stretches this widget over the whole map, so without this it would
        // swallow every drag and tap meant for the map.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const MapPinPicture& picture =
            mapPinPicture(colorsOf(this).accent, pickLocationMetrics::pinSize, devicePixelRatioF());
        // Computed in floating point: a width of 375 has its centre at 187.5, where the integer
        // rectangle would say 187 and put the pin beside the point that gets picked.
        const QPointF centre = QRectF(rect()).center();
        // The anchor is a place inside the picture; subtracting it puts that place on the centre.
        // With the centre at 187.5 and an anchor x of 28, the picture starts at 159.5.
        painter.drawPixmap(centre - picture.anchor, picture.pixmap);
    }
};

// The page's bottom: plain page background behind the hint and the button.
class PickLocationBottom final : public QWidget {
public:
    explicit PickLocationBottom(QWidget* parent) : QWidget(parent)
    {
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colorsOf(this).surface);
    }
};

}  // namespace

// Builds the whole widget tree once; later changes only show, hide or refill parts of it. The bar,
// body and bottom share a column in which the body takes the spare height.
PickLocationScreen::PickLocationScreen(std::optional<LatLng> initial, PickLocationState::Search search, QWidget* parent)
    : QWidget(parent), state_(initial, std::move(search))
{
    namespace m = pickLocationMetrics;
    setObjectName(QStringLiteral("PickLocationScreen"));
    const auto strings = catalogueOrFallback(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* close = new HitArea(new IconView(glyphIcon(Glyph::close), 24, [](const AppTheme& t) { return t.appBar.foreground; }),
                              [this] {
                                  // The navigator is looked up at the tap, since open's builder
                                  // constructs the screen without a parent.
                                  if (router::Navigator* navigator = router::Navigator::maybeOf(this)) navigator->maybePop();
                              },
                              strings->commonClose(), FrostedAppBar::leadingSize);
    close->setObjectName(QStringLiteral("pickLocationClose"));
    close->setToolTip(strings->commonClose());
    auto* bar = new FrostedAppBar({.title = strings->mapPickTitle(), .leading = close, .closeStyle = true}, this);
    column->addWidget(bar);

    // Has no layout of its own: the map, pin, search field and results overlap, and layoutOverlays
    // places them by hand.
    body_ = new QWidget(this);
    column->addWidget(body_, 1);

    controller_ = new MapController(this);
    VrexMap::Options options;
    options.controller = controller_;
    // The map starts from the state's own centre and zoom, so the two agree before the first
    // movement is reported.
    options.center = state_.center();
    options.zoom = state_.zoom();
    options.interactive = true;
    options.onTap = [this](LatLng point) { goTo(point, pickLocationRules::tapZoom); };
    options.onPositionChanged = [this](LatLng centre, double zoom, bool) {
        // Reports can come in quick succession during a drag; the hint and button are refreshed
        // only when cameraMoved returns true.
        if (state_.cameraMoved(centre, zoom)) refreshConfirm();
    };
    map_ = new VrexMap(std::move(options), body_);
    pin_ = new PickLocationCentrePin(body_);

    // The search field.
    searchPanel_ = new PickLocationRaisedBox(m::fieldRadius, body_);
    searchPanel_->setFixedHeight(m::fieldHeight);
    auto* fieldRow = new QHBoxLayout(searchPanel_);
    fieldRow->setContentsMargins(14, 0, 4, 0);
    fieldRow->setSpacing(8);
    fieldRow->addWidget(new IconView(glyphIcon(Glyph::search), m::fieldIconSize,
                                     [](const AppTheme& t) { return t.colors.textSecondary; }));
    input_ = new QLineEdit(searchPanel_);
    input_->setObjectName(QStringLiteral("pickLocationSearch"));
    input_->setFrame(false);
    input_->setPlaceholderText(strings->mapSearchHint());
    input_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Enter and the arrow share runSearch, so both pass the same check of the text.
    connect(input_, &QLineEdit::returnPressed, this, [this] { runSearch(); });
    fieldRow->addWidget(input_, 1);
    arrow_ = new HitArea(new IconView(glyphIcon(Glyph::chevronRight), 24, [](const AppTheme& t) { return t.colors.accent; }),
                         [this] { runSearch(); }, strings->mapSearchAction(), m::arrowSize);
    arrow_->setObjectName(QStringLiteral("pickLocationSearchButton"));
    arrow_->setToolTip(strings->mapSearchAction());
    fieldRow->addWidget(arrow_);
    auto* spinnerBox = new QWidget(searchPanel_);
    // Takes the arrow's size, so the text field keeps its width when refreshResults swaps one for
    // the other.
    spinnerBox->setFixedSize(m::arrowSize, m::arrowSize);
    auto* spinnerLayout = new QHBoxLayout(spinnerBox);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinnerLayout->addWidget(new ProgressRing(m::spinnerSize, m::spinnerStroke), 0, Qt::AlignCenter);
    spinner_ = spinnerBox;
    spinner_->setObjectName(QStringLiteral("pickLocationSpinner"));
    spinner_->hide();
    fieldRow->addWidget(spinner_);

    // The results box under it.
    results_ = new PickLocationRaisedBox(m::resultsRadius, body_);
    results_->setObjectName(QStringLiteral("pickLocationResults"));
    auto* resultsColumn = new QVBoxLayout(results_);
    resultsColumn->setContentsMargins(m::resultsPadding, m::resultsPadding, m::resultsPadding, m::resultsPadding);
    TextStyle messageStyle;
    messageStyle.size = 14;
    message_ = new StyledText(QString(), [messageStyle](const AppTheme& t) { return messageStyle.withColor(t.colors.textSecondary); },
                              results_);
    message_->setObjectName(QStringLiteral("pickLocationMessage"));
    resultsColumn->addWidget(message_);
    auto* scroll = new PlainScrollArea(results_);
    hitList_ = new QWidget;
    // A layout constructed with a widget installs itself on it, so the pointer need not be kept.
    new QVBoxLayout(hitList_);
    hitList_->layout()->setContentsMargins(0, 0, 0, 0);
    hitList_->layout()->setSpacing(0);
    // Puts the list inside the scroll area's viewport; refreshResults relies on that nesting to
    // find the scroll area again.
    scroll->setWidget(hitList_);
    resultsColumn->addWidget(scroll);
    results_->hide();

    // The bottom: hint and confirm.
    bottom_ = new PickLocationBottom(this);
    auto* bottomColumn = new QVBoxLayout(bottom_);
    bottomColumn->setContentsMargins(m::bottomPadding, m::bottomPadding, m::bottomPadding, m::bottomPadding);
    bottomColumn->setSpacing(m::bottomGap);
    TextStyle hintStyle;
    hintStyle.size = m::hintSize;
    hint_ = new StyledText(QString(), [hintStyle](const AppTheme& t) { return hintStyle.withColor(t.colors.textSecondary); },
                           bottom_);
    hint_->setObjectName(QStringLiteral("pickLocationHint"));
    hint_->setAlignment(Qt::AlignHCenter);
    bottomColumn->addWidget(hint_);
    // confirm_ is assigned only after this constructor returns, so the style callback tests the
    // pointer before it asks for the enabled state.
    confirm_ = new ActionButton(strings->mapPickConfirm(), [this] { confirm(); },
                                [this](const AppTheme& t) {
                                    ButtonStyle style = t.filledButton;
                                    // The kit's button draws no disabled look of its own.
                                    if (confirm_ && !confirm_->isEnabled()) {
                                        style.background = t.colors.border;
                                        style.foreground = t.colors.textMuted;
                                        style.text.color = t.colors.textMuted;
                                    }
                                    return style;
                                },
                                bottom_);
    confirm_->setObjectName(QStringLiteral("pickLocationConfirm"));
    confirm_->setIcon(glyphIcon(Glyph::check), 18);
    confirm_->setFullWidth(true);
    bottomColumn->addWidget(confirm_);
    column->addWidget(bottom_);

    // These come last because they use the widgets made above: the first sets the hint text and
    // button state, the second gives the overlays their first placement.
    refreshConfirm();
    refreshResults();
}

PickLocationScreen::~PickLocationScreen() = default;

// Asks the same question that enables the button, so the text and the button agree.
QString PickLocationScreen::hintText() const
{
    const auto strings = catalogueOrFallback(this);
    return state_.canConfirm() ? strings->mapPickHint() : strings->mapPickZoomHint();
}

QString PickLocationScreen::resultsMessage() const
{
    // isVisibleTo ignores whether the results box itself is on screen, so the text is reported
    // even while the box is hidden.
    return message_->isVisibleTo(results_) ? message_->text() : QString();
}

bool PickLocationScreen::resultsShown() const
{
    // Measured against this screen, so the answer holds before the window has been shown.
    return results_->isVisibleTo(const_cast<PickLocationScreen*>(this));
}

QList<QWidget*> PickLocationScreen::hitRows() const
{
    QList<QWidget*> rows;
    // A QPointer turns null when its row is destroyed, and such rows are skipped.
    for (const QPointer<QWidget>& row : hitRows_) {
        if (row) rows.append(row.data());
    }
    return rows;
}

void PickLocationScreen::refreshConfirm()
{
    hint_->setText(hintText());
    confirm_->setEnabled(state_.canConfirm());
    // The button's colours depend on its enabled state through the style callback, so it is
    // repainted after the change.
    confirm_->update();
}

// Rebuilds the results from the state each time instead of comparing old and new rows. It covers
// all phases: searching, a message, a list of hits or nothing to show.
void PickLocationScreen::refreshResults()
{
    namespace m = pickLocationMetrics;
    const bool searching = state_.searching();
    arrow_->setVisible(!searching);
    spinner_->setVisible(searching);

    // The member is emptied before the rows are deleted. They go at once, not later, so this must
    // not be called from inside a row's own tap handler.
    for (const QPointer<QWidget>& row : std::exchange(hitRows_, {})) delete row.data();
    const auto strings = catalogueOrFallback(this);
    QString message;
    if (state_.message() == PickLocationState::Message::nothingFound) message = strings->mapSearchNothing();
    if (state_.message() == PickLocationState::Message::failed) message = strings->mapSearchFailed();
    message_->setText(message);
    message_->setVisible(!message.isEmpty());
    // The list's parent is the viewport and the viewport's parent is the scroll area, so the way
    // up takes two steps.
    QWidget* scroll = hitList_->parentWidget() ? hitList_->parentWidget()->parentWidget() : nullptr;
    if (scroll) scroll->setVisible(message.isEmpty());
    // A message and the hits exclude each other; with a message the scroll area is hidden and no
    // rows are made.
    if (message.isEmpty()) {
        for (const PlaceHit& hit : state_.hits()) {
            auto* content = new QWidget;
            auto* row = new QHBoxLayout(content);
            row->setContentsMargins(m::hitRowPadding, m::hitRowPadding, m::hitRowPadding, m::hitRowPadding);
            row->setSpacing(m::hitGap);
            row->addWidget(new IconView(glyphIcon(Glyph::locationOn), m::hitIconSize,
                                        [](const AppTheme& t) { return t.colors.accent; }),
                           0, Qt::AlignTop);
            TextStyle nameStyle;
            nameStyle.size = 14;
            auto* name = new StyledText(hit.displayName, [nameStyle](const AppTheme& t) { return nameStyle.withColor(t.colors.textPrimary); });
            name->setMaxLines(2);
            row->addWidget(name, 1);
            // Copied out, because the state's hits may have been replaced by the time the queued
            // call runs.
            const LatLng point = hit.point;
            // The list is rebuilt by the move, so the row's own tap must have returned first.
            auto* tap = new KeyTapDetector(content, [this, point] {
                // With the screen as its context, the queued call is dropped if the screen is
                // destroyed first.
                QMetaObject::invokeMethod(this, [this, point] { goTo(point, pickLocationRules::hitZoom); }, Qt::QueuedConnection);
            }, hitList_);
            tap->setAccessibleName(hit.displayName);
            hitList_->layout()->addWidget(tap);
            hitRows_.append(QPointer<QWidget>(tap));
        }
    }
    // Visibility is settled before the layout, which sizes the box only when it is to be seen.
    results_->setVisible(state_.showsResults());
    layoutOverlays();
}

// Must run after a change of the body's size and after a change of the results, because the height
// of the results box follows its content.
void PickLocationScreen::layoutOverlays()
{
    namespace m = pickLocationMetrics;
    const QRect area = body_->rect();
    map_->setGeometry(area);
    pin_->setGeometry(area);
    // A body 390 wide gives 390 - 24 = 366; below 24 the width stops at 0 instead of turning
    // negative.
    const int width = std::max(0, area.width() - 2 * m::panelMargin);
    searchPanel_->setGeometry(m::panelMargin, m::panelMargin, width, m::fieldHeight);
    if (results_->isVisibleTo(this) || state_.showsResults()) {
        // Rows may have been added just now, so the layout is brought up to date before anything
        // is measured.
        results_->layout()->activate();
        hitList_->adjustSize();
        // A message wraps, so its height depends on the width inside the padding. heightForWidth
        // may give -1 for a widget without such a height, which the max below turns into 0.
        const int content = message_->isVisibleTo(results_)
                                ? message_->heightForWidth(width - 2 * m::resultsPadding)
                                : hitList_->sizeHint().height();
        // Content of 40 gives a box of 56; content of 300 would need 316, is held at 260 and
        // scrolls.
        const int height = std::min(m::resultsMaxHeight, std::max(0, content) + 2 * m::resultsPadding);
        // The top edge is 12 + 48 + 6 = 66, just under the search field.
        results_->setGeometry(m::panelMargin, m::panelMargin + m::fieldHeight + m::resultsGap, width, height);
    }
    // Each raise puts a widget above the earlier ones, so the order is map, pin, search field,
    // results on top.
    pin_->raise();
    searchPanel_->raise();
    results_->raise();
}

void PickLocationScreen::resizeEvent(QResizeEvent* event)
{
    // Qt hands a resize to the widget's layout ahead of this handler, so body_ already has its new
    // size when the overlays are placed.
    QWidget::resizeEvent(event);
    layoutOverlays();
}

// Text the state does not accept leaves the screen as it is, the focus included.
void PickLocationScreen::runSearch()
{
    if (!state_.acceptsSearch(input_->text())) return;
    input_->clearFocus();
    // The search runs on unawaited and may finish after the screen is closed. state_ is a member
    // and goes with the screen, so the search has to ask stillShown after a wait before it touches
    // the state.
    QPointer<PickLocationScreen> self(this);
    auto stillShown = [self] { return !self.isNull(); };
    auto changed = [self] {
        if (self) self->refreshResults();
    };
    runUnawaited(state_.runSearch(input_->text(), stillShown, changed));
}

void PickLocationScreen::goTo(LatLng point, double zoom)
{
    controller_->move(point, zoom);
    // The answer is kept until state_.goTo has run, so that refreshConfirm reads the final centre
    // and zoom.
    const bool crossed = state_.cameraMoved(point, zoom);
    state_.goTo(point, zoom);
    if (crossed) refreshConfirm();
    refreshResults();
}

void PickLocationScreen::confirm()
{
    // Checked here as well as through the disabled button, so no other way of calling this can
    // return a point the state does not allow.
    if (!state_.canConfirm()) return;
    // The std::any must hold a LatLng, the type that open asks for when it unpacks the result.
    if (router::Navigator* navigator = router::Navigator::maybeOf(this)) navigator->pop(std::any(state_.center()));
}

// Affects screens opened from now on; one already open keeps the copy it was given.
void PickLocationScreen::setSearchForTesting(PickLocationState::Search search)
{
    pickLocationTestSearch() = std::move(search);
}

// Uses the navigator nearest to the context, or else the root one, and gives no point when there
// is neither. The context is not used once the page has been pushed, so it may disappear while the
// page is open.
QCoro::Task<std::optional<LatLng>> PickLocationScreen::open(QWidget* context, std::optional<LatLng> initial)
{
    router::Navigator* navigator = context ? router::Navigator::maybeOf(context) : nullptr;
    if (!navigator) navigator = router::rootNavigator();
    if (!navigator) co_return std::nullopt;
    router::ModalRoute page;
    page.kind = router::ModalKind::Dialog;
    page.dialog.fullScreen = true;
    page.dialog.barrierDismissible = false;
    PickLocationState::Search search = pickLocationTestSearch();
    // Captures by value, so the builder does not depend on this coroutine's own variables.
    page.builder = [initial, search]() -> QWidget* { return new PickLocationScreen(initial, search); };
    auto closed = navigator->pushModal(std::move(page));
    // Suspends until the page is closed, by confirm or by the close button.
    const std::any result = co_await closed;
    co_return router::resultAs<LatLng>(result);
}

}  // namespace vrex
