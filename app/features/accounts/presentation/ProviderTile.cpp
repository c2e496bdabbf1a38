/*
 * Shows one sign-in provider as a row: its mark, its name, and at the right end either a linked
 * mark or a link button. The tile holds the state; setState stores it and showState passes it on
 * to the two right-hand widgets, of which one is shown at a time. A tap goes from the button
 * through the tile's lambda to onLink. The tile does not change its own state on a tap; the new
 * state has to come back through setState.
 */
#include "features/accounts/presentation/ProviderTile.h"

#include "core/localization/Localization.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "features/accounts/presentation/ProviderMarks.h"
#include "app/l10n/AppLocalizations.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

namespace providerTileLook {
// The green of a linked provider and the blue of the link button, the same in both modes.
inline constexpr QColor linkedGreen = brand::successGreen;
inline constexpr QColor linkBlue = brand::blue;
// Opacities of the white laid over the blue while the button is hovered or pressed.
inline constexpr double hoverVeil = 0.08;
inline constexpr double pressedVeil = 0.16;

// Used both to measure the label and to paint it, so the button's width matches the text drawn.
TextStyle labelStyle()
{
    return TextStyle{.size = providerTileMetrics::labelSize, .weight = 600, .color = brand::white};
}
}  // namespace providerTileLook

namespace {

// The provider's mark, drawn sharp at its box.
class ProviderMarkView final : public QWidget {
public:
    explicit ProviderMarkView(AuthProviderKind kind, QWidget* parent = nullptr) : QWidget(parent), kind_(kind)
    {
        setFixedSize(providerTileMetrics::markSize, providerTileMetrics::markSize);
        // The colour is looked up at paint time, so a theme change needs only a repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF square(rect());
        if (kind_ == AuthProviderKind::google) {
            paintGoogleMark(painter, square);
        } else {
            // Any kind other than google gets this mark, in the theme's text colour; a further
            // provider would need its own branch.
            paintAppleMark(painter, square, colorsOf(this).textPrimary);
        }
    }

private:
    AuthProviderKind kind_;
};

// The filled link button: its label, or a white spinner in its place while busy (then it takes no
// taps). It keeps its width while busy, so the row does not jump.
class ProviderLinkButton final : public KeyTapDetector {
public:
    ProviderLinkButton(std::function<void()> onTap, QWidget* parent = nullptr)
        : KeyTapDetector(parent), onTap_(std::move(onTap))
    {
        using namespace providerTileMetrics;
        setFixedHeight(buttonHeight);
        setRingRadius(buttonRadius);
        spinner_ = new ProgressRing(spinnerSize, spinnerStroke, brand::white, this);
        spinner_->hide();
        setOnTap(onTap_);
        watchL10n(this, [this](const l10n::AppLocalizations& l) { setLabel(l.linkedAccountConnect()); });
    }

    // onTap_ keeps the real handler while the detector holds an empty one, so leaving the busy
    // state can put it back.
    void setBusy(bool busy)
    {
        busy_ = busy;
        spinner_->setVisible(busy);
        // While busy it is disabled: no taps, no keys.
        setOnTap(busy ? std::function<void()>() : onTap_);
        update();
    }
    bool busy() const { return busy_; }
    const QString& label() const { return label_; }

    // Measures the label even while the spinner replaces it, which is what keeps the width steady.
    // The advance is rounded up so no fraction of a pixel is lost: 50.3 counts as 51. The
    // spinner's size is the lower limit for very short labels.
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(providerTileLook::labelStyle().font());
        const int text = static_cast<int>(std::ceil(metrics.horizontalAdvance(label_)));
        return {std::max(text, providerTileMetrics::spinnerSize) + 2 * providerTileMetrics::buttonPaddingH,
                providerTileMetrics::buttonHeight};
    }
    // Equal to the size hint, so the layout does not squeeze the button below its label.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        KeyTapDetector::resizeEvent(event);
        // The spinner is in no layout, so it is centred by hand whenever the button's size
        // changes.
        spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
    }

    void paintEvent(QPaintEvent*) override
    {
        using namespace providerTileLook;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(linkBlue);
        const QRectF box(rect());
        painter.drawRoundedRect(box, providerTileMetrics::buttonRadius, providerTileMetrics::buttonRadius);
        // Pressed wins over hovered when both hold, and a busy button shows neither.
        if (!busy_ && (isPressed() || isHovered())) {
            painter.setBrush(withOpacity(brand::white, isPressed() ? pressedVeil : hoverVeil));
            painter.drawRoundedRect(box, providerTileMetrics::buttonRadius, providerTileMetrics::buttonRadius);
        }
        // The spinner is a child widget and paints itself over the fill, so the label is left out.
        if (busy_) return;
        const TextStyle style = labelStyle();
        painter.setFont(style.font());
        painter.setPen(style.color);
        painter.drawText(box, Qt::AlignCenter, label_);
    }

private:
    // The label is painted, not a child widget, so the accessible name has to be set here.
    // updateGeometry makes the layout ask for the new size hint, since another language changes
    // the width.
    void setLabel(const QString& label)
    {
        label_ = label;
        setAccessibleName(label);
        updateGeometry();
        update();
    }

    std::function<void()> onTap_;
    QString label_;
    bool busy_ = false;
    ProgressRing* spinner_ = nullptr;
};

}  // namespace

ProviderTile::ProviderTile(AuthProviderKind kind, std::function<void()> onLink, QWidget* parent)
    : QWidget(parent), kind_(kind), onLink_(std::move(onLink))
{
    using namespace providerTileMetrics;
    setObjectName(QStringLiteral("provider-") + nameOf(kind));
    // Linked or not, every row is as high as one with the button.
    setMinimumHeight(buttonHeight + 2 * paddingV);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(paddingH, paddingV, paddingH, paddingV);
    row->setSpacing(0);
    row->addWidget(new ProviderMarkView(kind, this), 0, Qt::AlignVCenter);
    row->addSpacing(markGap);
    auto* name = new StyledText(displayNameOf(kind), [](const AppTheme& t) {
        return t.text.titleMedium.withSize(nameSize);
    }, this);
    name->setMaxLines(1);
    // The only stretching item: the name takes the spare width and pushes the linked mark or the
    // button to the right edge.
    row->addWidget(name, 1, Qt::AlignVCenter);

    linkedMark_ = new QWidget(this);
    auto* mark = new QHBoxLayout(linkedMark_);
    mark->setContentsMargins(0, 0, 0, 0);
    mark->setSpacing(linkedGap);
    mark->addWidget(new IconView(glyphIcon(Glyph::checkCircle), linkedIconSize,
                                 [](const AppTheme&) { return providerTileLook::linkedGreen; }, linkedMark_));
    linkedText_ = new StyledText(QString(), [](const AppTheme&) {
        return TextStyle{.size = labelSize, .weight = 600, .color = providerTileLook::linkedGreen};
    }, linkedMark_);
    linkedText_->setShrinkToFit(true);
    mark->addWidget(linkedText_);
    row->addWidget(linkedMark_, 0, Qt::AlignVCenter);

    button_ = new ProviderLinkButton([this] {
        // State is read at the moment of the tap, so a tap on a linked or busy tile, or one
        // without a handler, does nothing.
        if (onLink_ && !linked_ && !busy_) onLink_();
    }, this);
    row->addWidget(button_, 0, Qt::AlignVCenter);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        linkedText_->setText(l.linkedAccountConnected());
        // Must follow setText, because the hint depends on the new text. As the minimum width it
        // reserves room for the whole word, so a long provider name gives way first.
        linkedText_->setMinimumWidth(linkedText_->sizeHint().width());
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
    // setState returns early when nothing changes, so the starting state has to be applied here;
    // otherwise both right-hand widgets would be visible.
    showState();
}

void ProviderTile::setState(bool linked, bool busy)
{
    if (linked == linked_ && busy == busy_) return;
    linked_ = linked;
    busy_ = busy;
    showState();
}

// Linked wins over busy: with both true the mark shows and the hidden button is set to not busy,
// so its spinner is off.
void ProviderTile::showState()
{
    linkedMark_->setVisible(linked_);
    button_->setVisible(!linked_);
    // The cast holds because the constructor creates button_ as a ProviderLinkButton; assigning
    // another type there would break it.
    static_cast<ProviderLinkButton*>(button_)->setBusy(busy_ && !linked_);
}

// Null while linked, so callers must check the result; linkedMark is null in the opposite case.
KeyTapDetector* ProviderTile::linkButton() const
{
    return linked_ ? nullptr : button_;
}

QWidget* ProviderTile::linkedMark() const
{
    return linked_ ? linkedMark_ : nullptr;
}

void ProviderTile::paintEvent(QPaintEvent*)
{
    using namespace providerTileMetrics;
    const AppColors colors = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(colors.background);
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the border inside: at
    // width 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 1 and 99 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

}  // namespace vrex
