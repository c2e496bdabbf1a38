/*
 * Shows a strip of chips of which one is selected: "all", held as an empty optional, or a
 * category. A tap goes from the chip to tap(), which lets meetupFilterAfterTap() work out the new
 * choice, stores it through setSelected() and then reports it to the callback. Chips hold no
 * choice of their own: setSelected() tells each whether it is the current one. Labels come with
 * the language and set the chips' widths.
 */
#include "features/invites/presentation/MeetupCategoryFilter.h"

#include "app/l10n/AppLocalizations.h"
#include "core/invites/widgets/MeetupLabels.h"
#include "core/invites/widgets/MeetupStyle.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/TextStyle.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/KeyTapDetector.h"
#include "platform/scopes/Haptics.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

std::optional<InviteCategory> meetupFilterAfterTap(std::optional<InviteCategory> current,
                                                   std::optional<InviteCategory> tapped)
{
    // Tapping the selected category again clears the filter: climbing tapped while climbing is
    // selected gives none. Tapping "all" gives none whatever was selected.
    if (tapped && current == tapped) return std::nullopt;
    return tapped;
}

// One chip: a tap target painting its fill, border, icon and label.
class MeetupFilterChip : public KeyTapDetector {
public:
    MeetupFilterChip(std::optional<InviteCategory> category, std::function<void()> onTap, QWidget* parent)
        : KeyTapDetector(parent), category_(category)
    {
        setObjectName(category ? QStringLiteral("meetupFilter_") + inviteCategoryName(*category)
                               : QStringLiteral("meetupFilter_all"));
        setOnTap(std::move(onTap));
        setRingRadius(meetupCategoryFilterMetrics::chipHeight / 2.0);
        setFixedHeight(meetupCategoryFilterMetrics::chipHeight);
        // A repaint is enough, since paintEvent() looks the colours up afresh each time.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

    std::optional<InviteCategory> category() const { return category_; }
    bool isSelected() const { return selected_; }
    QString label() const { return label_; }

    void setSelected(bool selected)
    {
        selected_ = selected;
        update();
    }
    void setLabel(const QString& label)
    {
        label_ = label;
        setAccessibleName(label);
        namespace m = meetupCategoryFilterMetrics;
        // Measured with the font paintEvent() draws with, so the label fits. The colour does not
        // affect the width and is left blank.
        const QFontMetrics metrics(textStyle(QColor()).font());
        int width = 2 * m::chipPadding + metrics.horizontalAdvance(label_);
        // Only category chips have an icon; the addition mirrors the step x takes in paintEvent(),
        // and the two must change together.
        if (category_) width += m::iconSize + m::iconGap;
        setFixedWidth(width);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = meetupCategoryFilterMetrics;
        const AppColors colours = colorsOf(this);
        const QColor accent = category_ ? meetupStyle(*category_).accent : brand::blue;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A one-pixel pen is centred on its path, so the half-pixel inset keeps the border inside
        // the widget: a chip 32 high gets a box from 0.5 to 31.5.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A selected chip is filled with its accent and needs no border.
        painter.setPen(selected_ ? QPen(Qt::NoPen) : QPen(colours.border, 1));
        painter.setBrush(selected_ ? accent : colours.surface);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        if (isHovered() || isPressed()) {
            QColor ink = accent;
            // On a selected chip this tint has the fill's own colour and does not show; it is seen
            // on unselected ones.
            ink.setAlphaF(isPressed() ? 0.10 : 0.05);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ink);
            painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        }
        double x = m::chipPadding;
        if (category_) {
            // Icon and label turn white on the accent fill; otherwise the icon carries the accent
            // itself.
            paintIcon(painter, QRectF(x, (height() - m::iconSize) / 2.0, m::iconSize, m::iconSize),
                      glyphIcon(meetupStyle(*category_).icon), selected_ ? brand::white : accent);
            x += m::iconSize + m::iconGap;
        }
        const QColor ink = selected_ ? brand::white : colours.textPrimary;
        painter.setFont(textStyle(ink).font());
        painter.setPen(ink);
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
    }

private:
    static TextStyle textStyle(QColor colour)
    {
        return TextStyle{.size = meetupCategoryFilterMetrics::textSize, .weight = meetupCategoryFilterMetrics::textWeight,
                         .color = colour};
    }

    std::optional<InviteCategory> category_;
    QString label_;
    bool selected_ = false;
};

MeetupCategoryFilter::MeetupCategoryFilter(std::function<void(std::optional<InviteCategory>)> onChanged, QWidget* parent)
    : SidewaysStrip(parent), onChanged_(std::move(onChanged))
{
    namespace m = meetupCategoryFilterMetrics;
    setObjectName(QStringLiteral("meetupCategoryFilter"));
    setFixedHeight(m::height);
    auto* row = new QWidget;
    row->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(row);
    // Splits the height left over by the chips evenly above and below them.
    layout->setContentsMargins(16, (m::height - m::chipHeight) / 2, 16, (m::height - m::chipHeight) / 2);
    layout->setSpacing(m::chipGap);
    // The empty choice comes first, so "all" leads the strip.
    std::vector<std::optional<InviteCategory>> choices{std::nullopt};
    for (InviteCategory category : kInviteCategories) choices.emplace_back(category);
    for (const std::optional<InviteCategory>& choice : choices) {
        // The choice is captured by copy, because the choices vector ends with the constructor
        // while the chip's handler lives on.
        auto* chip = new MeetupFilterChip(choice, [this, choice] { tap(choice); }, row);
        layout->addWidget(chip);
        chips_.push_back(chip);
    }
    // Takes up spare width at the end, keeping the chips together on the left.
    layout->addStretch(1);
    setWidget(row);
    // Marks the "all" chip from the start, so that the chips agree with selected_ before any tap.
    setSelected(std::nullopt);
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        for (MeetupFilterChip* chip : chips_) {
            chip->setLabel(chip->category() ? meetupCategoryLabel(l, *chip->category()) : l.meetupCategoryAll());
        }
        // New labels change the chips' fixed widths, so the row is fitted again once all of them
        // are set.
        if (widget()) widget()->adjustSize();
    });
}

void MeetupCategoryFilter::setSelected(std::optional<InviteCategory> category)
{
    selected_ = category;
    // Comparing optionals lets the "all" chip match an empty choice without a case of its own.
    for (MeetupFilterChip* chip : chips_) chip->setSelected(chip->category() == category);
}

void MeetupCategoryFilter::tap(std::optional<InviteCategory> category)
{
    scopes::Haptics::selectionClick();
    setSelected(meetupFilterAfterTap(selected_, category));
    // Called after the chips are updated, with the resulting choice rather than the tapped one. It
    // also runs when "all" is tapped again and nothing changes.
    if (onChanged_) onChanged_(selected_);
}

}  // namespace vrex
