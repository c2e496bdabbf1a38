/*
 * Lays a translucent bar over a widget that fills the whole view, and fades that bar in and out.
 * The constructor adopts the given pages, builds the bar's row and ties an opacity effect to the
 * fade animation; after that, setPeeking drives both the animation and the mouse transparency of
 * the bar. Resizing runs place, which keeps the pages at full size and the bar on top. The pages
 * and the badge are held by guarded pointers, so either may be absent or destroyed elsewhere.
 */
#include "features/generator/presentation/widgets/GeneratorFullScreenView.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextFit.h"
#include "core/widgets/photo_look/PhotoLookButton.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

namespace vrex {

namespace {

namespace fsView = fullScreenViewMetrics;

// The compact tonal back button of the full-screen bar.
class FullScreenBackButton final : public KeyTapDetector {
public:
    explicit FullScreenBackButton(std::function<void()> onTap)
    {
        setObjectName(QStringLiteral("generatorFullscreenBack"));
        setFixedSize(fsView::backButtonSize, fsView::backButtonSize);
        setRingRadius(fsView::backButtonSize / 2.0);
        setCursor(Qt::PointingHandCursor);
        setOnTap(std::move(onTap));
        watchL10n(this, [this](const l10n::AppLocalizations& l) {
            setToolTip(l.commonBack());
            setAccessibleName(l.commonBack());
        });
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto theme = themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor fill = theme->tonalButton.background;
        // Pressed wins over hovered when both hold: the fill moves 16 % towards the foreground
        // colour instead of 8 %.
        if (isPressed() || isHovered()) fill = lerpColor(fill, theme->tonalButton.foreground, isPressed() ? 0.16 : 0.08);
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(rect()));
        const double icon = fsView::backIconSize;
        // Centres the icon: a 20 px glyph in the 36 px button starts at (36 - 20) / 2 = 8 on both
        // axes.
        paintGlyph(painter, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon), Glyph::arrowBack,
                   theme->tonalButton.foreground);
    }
};

// The bar's own fill, so its texts stay readable over the photo.
class FullScreenBar final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        const QColor page = themeOf(this)->colors.background;
        // Both stops use the same page colour and differ in opacity alone, so the bar melts into
        // the photo without a tint. Halfway down, at 28 of 56 px, the opacity is about 0.43.
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, withOpacity(page, fsView::barShade));
        shade.setColorAt(1, withOpacity(page, 0));
        QPainter(this).fillRect(rect(), shade);
    }
};

}  // namespace

GeneratorFullScreenView::GeneratorFullScreenView(QWidget* pages, QWidget* gradeBadge, std::function<void()> onBack,
                                                 QWidget* parent)
    : QWidget(parent), pages_(pages)
{
    setObjectName(QStringLiteral("generatorFullScreen"));
    if (pages_) pages_->setParent(this);
    bar_ = new FullScreenBar;
    bar_->setParent(this);
    bar_->setObjectName(QStringLiteral("generatorFullscreenBar"));
    back_ = new FullScreenBackButton(std::move(onBack));
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.titleMedium.withColor(t.colors.textPrimary).withWeight(700);
    });
    title_->setObjectName(QStringLiteral("generatorFullscreenTitle"));
    title_->setMaxLines(1);
    allowElide(title_);  // a long route name in the bar ends in "…"
    look_ = new PhotoLookButton(fsView::photoLookSize, false, true);
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(fsView::barSide, fsView::barSide, fsView::barSide, fsView::barSide);
    row->setSpacing(fsView::barGap);
    row->addWidget(back_, 0, Qt::AlignVCenter);
    // The stretch of 1 gives the title the spare width, which pushes the look button and the badge
    // to the far end of the row.
    row->addWidget(title_, 1, Qt::AlignVCenter);
    row->addWidget(look_, 0, Qt::AlignVCenter);
    // Must follow the creation of the row, because setGradeBadge appends to the bar's layout;
    // coming after the other three widgets puts the badge last.
    setGradeBadge(gradeBadge);
    fade_ = new QGraphicsOpacityEffect(bar_);
    fade_->setOpacity(1);
    bar_->setGraphicsEffect(fade_);
    // The animation runs opposite to the opacity: value 0 is a fully shown bar, 0.25 gives opacity
    // 0.75, and 1 hides it. Hence forward() fades out and reverse() brings the bar back.
    fadeListener_ = fadeAnimation_.addListener([this] { fade_->setOpacity(1 - fadeAnimation_.value()); });
    watchTheme(this, [this](const AppTheme&) { update(); });
    place();
}

GeneratorFullScreenView::~GeneratorFullScreenView() = default;

void GeneratorFullScreenView::setTitle(const QString& name) { title_->setText(name); }

QString GeneratorFullScreenView::title() const { return title_->text(); }

void GeneratorFullScreenView::setGradeBadge(QWidget* badge)
{
    // Passing the current badge again has to stop here, or the next line would delete the very
    // widget being set.
    if (badge == badge_) return;
    // Deleting the widget also takes it out of the row. The guarded pointer is null if the badge
    // was already destroyed, and deleting null does nothing.
    delete badge_.data();
    badge_ = badge;
    if (!badge_) return;
    static_cast<QHBoxLayout*>(bar_->layout())->addWidget(badge_, 0, Qt::AlignVCenter);
    // A badge that arrives during a peek missed the loop in setPeeking, so it takes over the
    // current state here.
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents, peeking_);
}

void GeneratorFullScreenView::setPeeking(bool peeking)
{
    if (peeking == peeking_) return;
    peeking_ = peeking;
    // No input while it fades out or is gone; a press on it reaches the page under it.
    bar_->setAttribute(Qt::WA_TransparentForMouseEvents, peeking);
    // findChildren searches the whole subtree by default, so widgets nested inside the bar's
    // buttons are switched as well.
    for (QWidget* inside : bar_->findChildren<QWidget*>()) inside->setAttribute(Qt::WA_TransparentForMouseEvents, peeking);
    if (peeking) fadeAnimation_.forward();
    else fadeAnimation_.reverse();
}

double GeneratorFullScreenView::barOpacity() const { return fade_->opacity(); }

void GeneratorFullScreenView::place()
{
    if (pages_) pages_->setGeometry(rect());
    bar_->setGeometry(0, 0, width(), fsView::barHeight);
    // The pages cover the full rectangle, including the strip under the bar, so the bar has to be
    // above them in the stacking order to be seen.
    bar_->raise();
}

void GeneratorFullScreenView::resizeEvent(QResizeEvent*) { place(); }

void GeneratorFullScreenView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), themeOf(this)->colors.background);
}

}  // namespace vrex
