/*
 * Lays out and paints the panel that update messages and offers appear in: a scrolling middle with
 * logo, texts, notes, progress and error, above a row of buttons that wraps. Callers describe the
 * contents as one PanelBody, and setBody() compares it with the previous one so that unchanged
 * notes and buttons keep their widgets while progress reports stream in. Heights depend on widths
 * throughout, so the scroll area, the button row and the panel each answer for a given width and
 * announce changes of geometry. Closing goes through the dismissible flag, which guards the back
 * step and Escape alike.
 */
#include "core/update/UpdatePanel.h"

#include "core/theme/AppLogo.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "platform/router/PopScope.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vrex::updateFlow {

namespace {

namespace m = updatePanelMetrics;

// The disabled look of a button (the theme's text colour, faint).
constexpr double disabledButtonFill = 0.12;
constexpr double disabledButtonText = 0.38;

TextStyle panelTextStyle(double size, int weight, QColor colour, double lineHeight = 0)
{
    TextStyle style;
    style.size = size;
    style.weight = weight;
    style.lineHeight = lineHeight;
    style.color = colour;
    return style;
}

ActionButton::StyleOf panelButtonStyle(bool primary, bool enabled)
{
    // The style is a function of the theme and holds its two flags by value, so it can be asked
    // again after this call has returned.
    return [primary, enabled](const AppTheme& theme) {
        const AppColors& c = theme.colors;
        ButtonStyle s;
        s.padding = QMargins(m::buttonPaddingH, m::buttonPaddingV, m::buttonPaddingH, m::buttonPaddingV);
        s.minHeight = m::buttonMinHeight;
        s.radius = m::buttonRadius;
        if (primary) {
            s.background = brand::blue;
            s.foreground = brand::white;
            s.side = Qt::transparent;
            s.text = panelTextStyle(m::buttonTextSize, 600, brand::white);
        } else {
            s.background = Qt::transparent;
            s.foreground = c.textPrimary;
            s.side = c.border;
            s.sideWidth = 1;
            s.text = panelTextStyle(m::buttonTextSize, 500, c.textPrimary);
        }
        // Comes last because it overrides the colours chosen above. A disabled primary button
        // swaps its blue for a faint fill; a secondary one stays transparent and keeps its border.
        if (!enabled) {
            if (primary) s.background = withOpacity(c.textPrimary, disabledButtonFill);
            s.foreground = withOpacity(c.textPrimary, disabledButtonText);
            s.text.color = s.foreground;
        }
        return s;
    };
}

// The scrolling middle of a panel: as tall as its content at the given width, shorter (and
// scrolling) when the window is too low for it.
class PanelScroll : public PlainScrollArea {
public:
    explicit PanelScroll(QWidget* parent) : PlainScrollArea(parent) {}
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        QWidget* content = widget();
        if (!content) return 0;
        // Content without a height that depends on its width falls back to its preferred height.
        return content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    }
    QSize sizeHint() const override
    {
        QWidget* content = widget();
        if (!content) return QSize(0, 0);
        const int width = content->sizeHint().width();
        return QSize(width, heightForWidth(width));
    }
    QSize minimumSizeHint() const override
    {
        // Three lines of text are enough to scroll in, and shorter content asks for no more than
        // itself: with a font height of 16, content of 400 gives 48 and content of 30 gives 30.
        return QSize(0, std::min(sizeHint().height(), 3 * fontMetrics().height()));
    }

protected:
    bool event(QEvent* event) override
    {
        // The content's size changed (progress, an error): its layout stops at the viewport, so
        // the panel's layout is told here and the dialog is placed again around it.
        if (event->type() == QEvent::LayoutRequest) updateGeometry();
        return PlainScrollArea::event(event);
    }
};

// The logo, scaled smoothly into its square.
class PanelLogo : public QWidget {
public:
    PanelLogo()
    {
        setFixedSize(m::logoSize, m::logoSize);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPixmap& logo = appLogoPixmap();
        // Without a picture the square stays empty but keeps its place in the layout.
        if (logo.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawPixmap(QRectF(rect()), logo, QRectF(logo.rect()));
    }
};

}  // namespace

// --- progress bar ---

UpdateProgressBar::UpdateProgressBar(QWidget* parent)
    : QWidget(parent), run_(std::chrono::milliseconds(updatePanelMetrics::runningPeriodMs))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(updatePanelMetrics::progressHeight);
    // Each step of the running animation repaints the bar, and paintEvent() reads the animation's
    // value for the segment's position.
    runListener_ = run_.addListener([this] { update(); });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void UpdateProgressBar::setFraction(std::optional<double> fraction)
{
    // Values outside the range are pulled in, so 1.2 fills the bar exactly. No value stays no
    // value and selects the sliding segment.
    if (fraction) fraction = std::clamp(*fraction, 0.0, 1.0);
    if (fraction == fraction_) return;
    fraction_ = fraction;
    updateRun();
    update();
}

QSize UpdateProgressBar::sizeHint() const
{
    return QSize(200, updatePanelMetrics::progressHeight);
}

void UpdateProgressBar::updateRun()
{
    // The animation is needed only while the bar is visible and has no fraction. Both changes
    // reach this point: setFraction() calls it for the one, the show and hide events for the
    // other. Testing isAnimating() keeps a running segment from being started over.
    const bool running = !fraction_ && isVisible();
    if (running && !run_.isAnimating()) run_.start();
    if (!running && run_.isAnimating()) run_.stop();
}

void UpdateProgressBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateRun();
}

void UpdateProgressBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateRun();
}

void UpdateProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = QRectF(rect());
    const double round = track.height() / 2;
    painter.setBrush(withOpacity(brand::blue, updatePanelMetrics::trackOpacity));
    painter.drawRoundedRect(track, round, round);

    QRectF filled;
    if (fraction_) {
        filled = QRectF(track.left(), track.top(), track.width() * *fraction_, track.height());
    } else {
        // A segment that slides from beyond the left edge to beyond the right one.
        const double segment = track.width() * updatePanelMetrics::runningSegment;
        // The path is the track plus one segment long. With a track of 400 and a segment of 100,
        // value 0 gives -100, 0.5 gives 150 and 1 gives 400, so at both ends nothing of the
        // segment is in sight and the jump back does not show.
        const double x = -segment + (track.width() + segment) * run_.value();
        filled = QRectF(x, track.top(), segment, track.height()).intersected(track);
    }
    if (filled.width() <= 0) return;
    QPainterPath clip;
    // A fill narrower than the rounded end of the track would stick out of its curve; the clip
    // holds it inside the track's shape.
    clip.addRoundedRect(track, round, round);
    painter.setClipPath(clip);
    painter.setBrush(brand::blue);
    painter.drawRoundedRect(filled, round, round);
}

// --- button row ---

PanelButtonRow::PanelButtonRow(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a layout would not ask heightForWidth(), and wrapped buttons would get the
    // height of a single line.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PanelButtonRow::setButtons(std::vector<ActionButton*> buttons)
{
    for (ActionButton* old : buttons_) {
        old->hide();
        // Deletion is deferred because the tap of one of these buttons can lead here: it starts an
        // installation, which rebuilds the panel while that button is still handling the tap.
        old->deleteLater();
    }
    buttons_ = std::move(buttons);
    for (ActionButton* button : buttons_) {
        button->setParent(this);
        // setParent() hides a widget, so each button has to be shown again explicitly.
        button->show();
    }
    updateGeometry();
    // The new set may need the same size as the old one, in which case no resize event would come
    // to place it.
    arrange(width(), true);
}

// Wraps the buttons into lines for a width and returns the height they take; with place set it
// also moves them. Measuring and placing share this code so that the height told to the layout
// matches what is drawn.
int PanelButtonRow::arrange(int width, bool place) const
{
    // Lines filled from the start, each one then moved to the end.
    const int spacing = updatePanelMetrics::buttonSpacing;
    std::vector<std::vector<std::pair<ActionButton*, QSize>>> lines(1);
    int lineWidth = 0;
    for (ActionButton* button : buttons_) {
        const QSize size = button->sizeHint();
        // With a spacing of 8 and a width of 200, buttons of 90, 90 and 60 break after the second:
        // 90 + 8 + 90 = 188 fits, 188 + 8 + 60 = 256 does not. The first button of a line is taken
        // even when it is too wide, so no line stays empty ahead of it.
        if (!lines.back().empty() && lineWidth + spacing + size.width() > width) {
            lines.emplace_back();
            lineWidth = 0;
        }
        lineWidth += (lines.back().empty() ? 0 : spacing) + size.width();
        lines.back().push_back({button, size});
    }
    int y = 0;
    for (const auto& line : lines) {
        if (line.empty()) continue;
        int used = 0;
        int height = 0;
        for (const auto& [button, size] : line) {
            used += (used > 0 ? spacing : 0) + size.width();
            height = std::max(height, size.height());
        }
        if (place) {
            // In that example the lines start at 12 and 140, which aligns both at the right. A
            // line wider than the row starts at 0.
            int x = std::max(0, width - used);
            for (const auto& [button, size] : line) {
                // A button wider than the row is cut to the row's width, and never gets a width
                // below 1 even if the row has none yet.
                const int w = std::min(size.width(), std::max(width, 1));
                button->setGeometry(x, y, w, size.height());
                x += w + spacing;
            }
        }
        y += height + spacing;
    }
    // Each line added a spacing after itself, and the last one is taken off here. Without buttons
    // the result would be negative, hence the lower bound of 0.
    return std::max(0, y - spacing);
}

int PanelButtonRow::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize PanelButtonRow::sizeHint() const
{
    int width = 0;
    // The preferred width has all buttons on one line; wrapping begins when the row gets less.
    for (ActionButton* button : buttons_) width += button->sizeHint().width() + (width > 0 ? updatePanelMetrics::buttonSpacing : 0);
    return QSize(width, arrange(width, false));
}

QSize PanelButtonRow::minimumSizeHint() const
{
    int width = 0;
    // The row can shrink to its widest button, and the height returned is the one that wrapping at
    // this width needs.
    for (ActionButton* button : buttons_) width = std::max(width, button->minimumSizeHint().width());
    return QSize(width, arrange(width, false));
}

void PanelButtonRow::resizeEvent(QResizeEvent*)
{
    arrange(width(), true);
}

// --- panel ---

Panel::Panel(PanelBody body, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::ClickFocus);
    // The panel's say over the back step: refused while it may not be dismissed.
    new router::PopScope(this, [this] { return dismissible_; });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(m::padding, m::padding, m::padding, m::padding);
    column->setSpacing(0);

    // Only the middle scrolls. The buttons are added to the outer column, so they stay in reach
    // when the window is low.
    scroll_ = new PanelScroll(this);
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    inner->addWidget(new PanelLogo, 0, Qt::AlignHCenter);
    inner->addSpacing(m::logoGap);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return panelTextStyle(m::titleSize, 700, t.colors.textPrimary, 1.3);
    });
    title_->setAlignment(Qt::AlignHCenter);
    title_->setObjectName(QStringLiteral("panelTitle"));
    inner->addWidget(title_);
    inner->addSpacing(m::titleGap);
    bodyText_ = new StyledText(QString(), [](const AppTheme& t) {
        return panelTextStyle(m::bodySize, 400, t.colors.textSecondary, m::bodyLineHeight);
    });
    bodyText_->setAlignment(Qt::AlignHCenter);
    bodyText_->setObjectName(QStringLiteral("panelBody"));
    inner->addWidget(bodyText_);

    notes_ = new QWidget;
    notesColumn_ = new QVBoxLayout(notes_);
    // The gap above an optional section is the section's own top margin, so hiding the section
    // takes the gap away too. Progress and error are boxed the same way, and setBody() reaches
    // their boxes through parentWidget().
    notesColumn_->setContentsMargins(0, m::sectionGap, 0, 0);
    notesColumn_->setSpacing(m::noteGap);
    inner->addWidget(notes_);

    auto* progress = new QWidget;
    auto* progressColumn = new QVBoxLayout(progress);
    progressColumn->setContentsMargins(0, m::sectionGap, 0, 0);
    progressColumn->setSpacing(m::progressLabelGap);
    progressBar_ = new UpdateProgressBar;
    progressColumn->addWidget(progressBar_);
    progressLabel_ = new StyledText(QString(), [](const AppTheme& t) {
        return panelTextStyle(m::smallSize, 400, t.colors.textSecondary);
    });
    progressLabel_->setAlignment(Qt::AlignHCenter);
    progressLabel_->setObjectName(QStringLiteral("panelProgressLabel"));
    progressColumn->addWidget(progressLabel_);
    inner->addWidget(progress);

    error_ = new StyledText(QString(), panelTextStyle(m::bodySize, 400, brand::errorRed, m::bodyLineHeight));
    error_->setAlignment(Qt::AlignHCenter);
    error_->setObjectName(QStringLiteral("panelError"));
    auto* errorBox = new QWidget;
    auto* errorColumn = new QVBoxLayout(errorBox);
    errorColumn->setContentsMargins(0, m::sectionGap, 0, 0);
    errorColumn->addWidget(error_);
    inner->addWidget(errorBox);
    scroll_->setWidget(content);
    column->addWidget(scroll_, 1);

    column->addSpacing(m::buttonsGap);
    buttonRow_ = new PanelButtonRow;
    column->addWidget(buttonRow_);

    watchTheme(this, [this](const AppTheme&) { update(); });
    // Has to come last, since it writes to every widget made above.
    setBody(std::move(body));
}

void Panel::setBody(PanelBody body)
{
    title_->setText(body.title);
    bodyText_->setText(body.body);
    bodyText_->setVisible(!body.body.isEmpty());
    // Progress reports arrive with the same notes, and comparing avoids making their widgets anew
    // each time. The test for an empty column covers the first call, where a body without notes
    // equals the initial one but the section must still be hidden.
    if (body.notesTitle != body_.notesTitle || body.notes != body_.notes || notesColumn_->isEmpty())
        showNotes(body.notesTitle, body.notes);
    progressBar_->parentWidget()->setVisible(body.progress.has_value());
    if (body.progress) {
        const bool downloading = body.progress->phase == MacUpdatePhase::downloading;
        // A download without a known fraction shows as an empty bar. The other phases pass no
        // fraction, which makes the segment slide.
        progressBar_->setFraction(downloading ? std::optional<double>(body.progress->fraction.value_or(0)) : std::nullopt);
    }
    progressLabel_->setText(body.progressLabel.value_or(QString()));
    progressLabel_->setVisible(body.progressLabel.has_value());
    error_->setText(body.errorText.value_or(QString()));
    error_->parentWidget()->setVisible(body.errorText.has_value());
    // Must run before body_ is replaced, because it compares the new buttons with the ones stored
    // there.
    showButtons(body.buttons);
    body_ = std::move(body);
    scroll_->updateGeometry();
    updateGeometry();
}

void Panel::showNotes(const std::optional<QString>& title, const QStringList& notes)
{
    // takeAt() hands over the layout item but not its widget, so each is disposed of separately.
    // The old lines are hidden at once, as their deletion waits for the event loop.
    while (QLayoutItem* item = notesColumn_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    notes_->setVisible(!notes.isEmpty());
    if (notes.isEmpty()) return;
    if (title) {
        auto* heading = new StyledText(*title, [](const AppTheme& t) {
            return panelTextStyle(m::smallSize, 700, t.colors.textPrimary);
        });
        heading->setObjectName(QStringLiteral("panelNotesTitle"));
        notesColumn_->addWidget(heading);
    }
    for (const QString& note : notes) {
        auto* line = new StyledText(QStringLiteral("•  ") + note, [](const AppTheme& t) {
            return panelTextStyle(m::bodySize, 400, t.colors.textSecondary, m::bodyLineHeight);
        });
        line->setObjectName(QStringLiteral("panelNote"));
        notesColumn_->addWidget(line);
    }
}

void Panel::showButtons(const std::vector<PanelButton>& buttons)
{
    // The same buttons keep their widgets (and the focus); only their actions are renewed.
    const auto& shown = buttonRow_->buttons();
    // Actions cannot be compared, so only their presence is: it decides the disabled look, which
    // is fixed when a button is made. Going from 10 to 11 percent keeps the widgets; starting the
    // installation empties the primary action and makes new ones.
    bool same = shown.size() == buttons.size() && buttons.size() == body_.buttons.size();
    for (std::size_t i = 0; same && i < buttons.size(); ++i) {
        const PanelButton& before = body_.buttons[i];
        same = before.label == buttons[i].label && before.primary == buttons[i].primary &&
               static_cast<bool>(before.onTap) == static_cast<bool>(buttons[i].onTap);
    }
    if (same) {
        // The kept buttons must not hold on to the previous body's actions, which may have
        // captured older state.
        for (std::size_t i = 0; i < buttons.size(); ++i) shown[i]->setOnTap(buttons[i].onTap);
        return;
    }
    std::vector<ActionButton*> made;
    for (const PanelButton& button : buttons) {
        auto* widget = new ActionButton(button.label, button.onTap, panelButtonStyle(button.primary, bool(button.onTap)));
        widget->setAccessibleName(button.label);
        made.push_back(widget);
    }
    buttonRow_->setButtons(std::move(made));
}

ActionButton* Panel::button(const QString& label) const
{
    // The first match wins if two buttons share a label, and the result is null when none has it.
    for (ActionButton* button : buttonRow_->buttons()) {
        if (button->label() == label) return button;
    }
    return nullptr;
}

const std::vector<ActionButton*>& Panel::buttons() const
{
    return buttonRow_->buttons();
}

QSize Panel::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    hint.setWidth(updatePanelMetrics::maxWidth);
    // The height is measured again for the fixed width, since the base hint's height belongs to
    // the width the layout preferred.
    if (hasHeightForWidth()) hint.setHeight(heightForWidth(hint.width()));
    return hint;
}

void Panel::paintEvent(QPaintEvent*)
{
    const AppColors colors = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on the outline it draws. Moving the box in by half the border keeps the
    // whole stroke inside the widget; a border of 2 would need an inset of 1.
    const double inset = m::borderWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(colors.border, m::borderWidth));
    painter.setBrush(colors.background);
    painter.drawRoundedRect(box, m::radius, m::radius);
}

void Panel::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag does not count as a modifier, but Shift or Control with Escape goes on to
    // the base class. Repeats do too, so holding the key asks for a single step back.
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (event->key() == Qt::Key_Escape && plain && !event->isAutoRepeat()) {
        // The guarded step back: a panel that may not be dismissed stays.
        maybePopOwnRoute(this);
        // Accepted even when the step was refused, so that the key does not travel on to a parent
        // widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vrex::updateFlow
