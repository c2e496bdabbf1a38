/*
 * Shows a search field that slides open and shut and mirrors a RouteSearchController. Typing goes
 * to the controller as the query; its changed signal comes back to follow(), which updates the
 * text and starts opening or closing. Opening animates the bar's height and fades the field in,
 * while closing only shrinks the bar and hides the field at height zero. The button and Escape
 * share pressButton(), which clears a filled field and closes an empty one.
 */
#include "features/walls/presentation/detail/RouteSearchBar.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/controls/SearchField.h"
#include "features/walls/presentation/detail/RouteSearchController.h"
#include "platform/motion/Curves.h"
#include "platform/router/PopScope.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vrex {

namespace searchBarM = routeSearchBarMetrics;

namespace {
// Ease in and out, cubic.
const motion::Cubic routeSearchBarResizeCurve(0.65, 0, 0.35, 1);
}  // namespace

// The rounded field: the search look's colours with the bar's own corners.
class RouteSearchBar::Field : public QWidget {
public:
    explicit Field(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("routeSearchField"));
        // Leaves the area outside the rounded corners unpainted, so that the background shows
        // there.
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedHeight(searchBarM::fieldHeight);
    }
    // Set by the bar once the line edit exists. Until then it is null and the field paints as
    // unfocused.
    QLineEdit* input = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const SearchDecoration d = vrexSearchDecoration(this, QString());
        const bool focused = input && input->hasFocus();
        const double width = focused ? d.focusedBorderWidth : d.borderWidth;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen draws half its width on either side of the path, so the box moves in by that half
        // to keep the border inside the widget. A border of width 2 gives an inset of 1 on each
        // side.
        const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
        QPainterPath path;
        path.addRoundedRect(box, searchBarM::radius, searchBarM::radius);
        painter.fillPath(path, d.fill);
        painter.setPen(QPen(focused ? d.focusedBorder : d.border, width));
        painter.drawPath(path);
    }
};

// Without a controller the signals are not connected and follow() returns at once, so the bar
// stays at height zero with its field hidden.
RouteSearchBar::RouteSearchBar(RouteSearchController* controller, double sidePadding, QWidget* parent)
    : QWidget(parent), controller_(controller), side_(sidePadding), height_(this, searchBarM::resize, routeSearchBarResizeCurve)
{
    setObjectName(QStringLiteral("routeSearchBar"));
    // Layouts may stretch the bar sideways only; its height belongs to the height_ animation.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    field_ = new Field(this);
    auto* row = new QHBoxLayout(field_);
    row->setContentsMargins(searchBarM::leadingPadding, 0, searchBarM::trailingPadding, 0);
    row->setSpacing(searchBarM::iconGap);
    auto* icon = new IconView(glyphIcon(Glyph::search), searchBarM::iconSize,
                              [](const AppTheme& theme) { return theme.colors.textSecondary; });
    row->addWidget(icon, 0, Qt::AlignVCenter);
    // Created without a parent; adding it to the row makes it a child of field_.
    input_ = new QLineEdit;
    input_->setObjectName(QStringLiteral("routeSearchInput"));
    input_->setFrame(false);
    input_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // A query of names and grades: no corrections, no capitals put in.
    input_->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhPreferLowercase);
    // Lets the bar see focus changes and Escape before the line edit handles them.
    input_->installEventFilter(this);
    field_->input = input_;
    row->addWidget(input_, 1, Qt::AlignVCenter);
    button_ = new HitArea(new IconView(glyphIcon(Glyph::close), searchBarM::iconSize,
                                       [](const AppTheme& theme) { return theme.colors.textSecondary; }),
                          [this] { pressButton(); }, QString(), searchBarM::buttonSize);
    button_->setObjectName(QStringLiteral("routeSearchButton"));
    row->addWidget(button_, 0, Qt::AlignVCenter);

    opacity_ = new QGraphicsOpacityEffect(field_);
    opacity_->setOpacity(1);
    // Only while it fades: an idle effect would still draw the field through an offscreen copy.
    opacity_->setEnabled(false);
    field_->setGraphicsEffect(opacity_);
    // The fade runs from 0 to 1. At 1 the eased value is 1 as well, which turns the effect off
    // again.
    fadeListener_ = fade_.addListener([this] {
        const double opacity = motion::curves::easeOut(fade_.value());
        opacity_->setOpacity(opacity);
        opacity_->setEnabled(opacity < 1);
    });

    // textEdited is emitted for the user's typing but not for setText(), so a query written by
    // follow() is not sent back to the controller.
    connect(input_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (controller_) controller_->setQuery(text);
    });
    // textChanged also covers text set by code, so the button's label switches between clear and
    // close in both cases.
    connect(input_, &QLineEdit::textChanged, this, [this] { showLabels(); });
    if (controller_) {
        connect(controller_, &RouteSearchController::changed, this, [this] { follow(); });
        connect(controller_, &RouteSearchController::focusRequested, this,
                [this] { input_->setFocus(Qt::OtherFocusReason); });
        connect(controller_, &RouteSearchController::unfocusRequested, this, [this] { input_->clearFocus(); });
    }
    // Escape goes back unless the field has the focus: then it is the field's button.
    new router::PopScope(
        this, [this] { return !(shown_ && input_->hasFocus()); },
        [this](bool didPop) {
            if (!didPop && shown_ && input_->hasFocus()) pressButton();
        });
    watchTheme(this, [this](const AppTheme& theme) {
        const SearchDecoration d = vrexSearchDecoration(this, QString());
        // Base and window are transparent so that the fill painted by the field shows through the
        // line edit.
        QPalette palette = input_->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Window, Qt::transparent);
        palette.setColor(QPalette::Text, d.textColour);
        palette.setColor(QPalette::PlaceholderText, d.hintColour);
        palette.setColor(QPalette::Highlight, withOpacity(theme.colors.accent, 0.35));
        palette.setColor(QPalette::HighlightedText, d.textColour);
        input_->setPalette(palette);
        QFont font = input_->font();
        font.setPixelSize(searchBarM::textSize);
        input_->setFont(font);
        // The field reads its colours each time it paints, so a repaint is enough to apply the new
        // theme.
        field_->update();
    });
    watchL10n(this, [this](const l10n::AppLocalizations&) { showLabels(); });

    // Starts closed without an animation. follow() then opens the bar if the controller is already
    // visible.
    field_->hide();
    height_.jumpTo(0);
    follow();
}

RouteSearchBar::~RouteSearchBar() = default;

void RouteSearchBar::setSidePadding(double sidePadding)
{
    if (sidePadding == side_) return;
    side_ = sidePadding;
    place();
}

QWidget* RouteSearchBar::field() const
{
    return field_;
}

// A disabled effect does not take part in drawing, so its stored opacity is ignored and the field
// counts as fully opaque. A hidden field counts as 0.
double RouteSearchBar::fieldOpacity() const
{
    if (!field_->isVisible()) return 0;
    return opacity_->isEnabled() ? opacity_->opacity() : 1;
}

bool RouteSearchBar::buttonClears() const
{
    return !input_->text().isEmpty();
}

// With "abc" in the field, the first press empties it and keeps the focus, and the second asks the
// controller to hide. The bar does not close itself: it waits for the controller's change to
// arrive in follow().
void RouteSearchBar::pressButton()
{
    if (!controller_) return;
    if (buttonClears()) {
        input_->clear();
        // Clearing the input from code emits no textEdited, so the controller has to be told
        // separately.
        controller_->clear();
        input_->setFocus(Qt::OtherFocusReason);
    } else {
        controller_->hide();
    }
}

bool RouteSearchBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == input_) {
        // The border depends on the focus. The repaint is only scheduled here, so it runs after
        // the line edit has processed the event, and the event itself is passed on.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) field_->update();
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            pressButton();
            // Escape is consumed, so that one key press does not also act elsewhere on the page.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Brings text and visibility in line with the controller; calling it again without a change does
// nothing.
void RouteSearchBar::follow()
{
    if (!controller_) return;
    // Compared first, because setText() moves the cursor to the end and would disturb typing in
    // the middle of a query.
    if (input_->text() != controller_->query()) input_->setText(controller_->query());
    const bool visible = controller_->isVisible();
    // Changes of the query alone end here, so typing does not restart the animations.
    if (visible == shown_) return;
    shown_ = visible;
    if (visible) {
        field_->show();
        // Made transparent before the fade starts, so that the field does not flash at full
        // opacity in its first frame.
        opacity_->setOpacity(0);
        opacity_->setEnabled(true);
        fade_.stop();
        fade_.setValue(0);
        fade_.forward();
        place();
    } else {
        // A fade still under way stops at the opacity it has reached, and the field keeps it while
        // the bar shrinks.
        fade_.stop();
        if (input_->hasFocus()) input_->clearFocus();
    }
    // The target is the padding plus the field height, or zero when closing. If the bar already
    // has no height, no resize event will follow, so the field is hidden directly below instead of
    // in resizeEvent().
    height_.setTarget(visible ? searchBarM::topPadding + searchBarM::fieldHeight : 0);
    // Hiding, the field slides out with the shrinking bar and leaves once the bar has no height.
    if (!visible && height() == 0) field_->hide();
}

void RouteSearchBar::showLabels()
{
    const auto l = l10nOf(this);
    // The hint doubles as the accessible name, because the placeholder disappears once text is
    // entered.
    input_->setPlaceholderText(l->wallSearchHint());
    input_->setAccessibleName(l->wallSearchHint());
    const QString label = buttonClears() ? l->wallSearchClear() : l->wallSearchClose();
    button_->setLabel(label);
    button_->setToolTip(label);
}

void RouteSearchBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Catches the last step of closing. The test of shown_ keeps a bar that is just opening from
    // height zero from losing its field.
    if (!shown_ && height() == 0) field_->hide();
    place();
}

void RouteSearchBar::place()
{
    // Anchored at the top: the field keeps its height while the bar's grows or shrinks around it.
    const int side = static_cast<int>(std::lround(side_));
    // With a width of 360 and a side padding of 15.6, the padding rounds to 16 and the field is
    // 328 wide. A bar narrower than both paddings gives a width of 0 and not a negative one.
    field_->setGeometry(side, searchBarM::topPadding, std::max(0, width() - 2 * side), searchBarM::fieldHeight);
}

}  // namespace vrex
