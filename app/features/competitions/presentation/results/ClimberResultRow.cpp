/*
 * Lays out one boulder's result and turns taps into requests. show() stores the values and
 * refreshes the widgets from them; a tap goes through ask(), which works out the wanted values
 * from the stored ones and passes them to the callback. The stored values change only in show(),
 * so the owner must call it again for a tap to become visible. The raw boulder name is kept beside
 * them so it can be censored again when the filter changes.
 */
#include "features/competitions/presentation/results/ClimberResultRow.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextFit.h"
#include "features/competitions/presentation/results/ClimberResultParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

namespace crrm = climberResultRowMetrics;

namespace {

// The buttons' names are the signs themselves, the same in every language.
const QString kClimberMinusSign = QStringLiteral("\u2212");
const QString kClimberPlusSign = QStringLiteral("+");

}  // namespace

ClimberResultRow::ClimberResultRow(OnChange onChange, QWidget* parent) : QWidget(parent), onChange_(std::move(onChange))
{
    setObjectName(QStringLiteral("climberResultRow"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, crrm::rowPaddingY, 0, crrm::rowPaddingY);
    line->setSpacing(crrm::gap);

    name_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.bodyMedium.withSize(crrm::nameSize).withWeight(700).withColor(t.colors.textPrimary);
    }, this);
    name_->setObjectName(QStringLiteral("climberResultName"));
    name_->setMaxLines(2);
    allowElide(name_);  // a long boulder name ends in "…" after two lines
    name_->setMinimumWidth(crrm::nameMinWidth);
    name_->setMaximumWidth(crrm::nameMaxWidth);
    name_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    line->addWidget(name_, 1, Qt::AlignVCenter);
    pending_ = makeClimberPendingMark(this);
    pending_->setObjectName(QStringLiteral("climberResultPending"));
    // The layout gives a hidden widget no room, so the mark takes space only while a write is
    // pending.
    pending_->hide();
    line->addWidget(pending_, 0, Qt::AlignVCenter);
    // Takes the width left once the name has reached its maximum of 220, which keeps the controls
    // at the right edge.
    line->addStretch(0);

    auto* group = new QHBoxLayout;
    group->setSpacing(crrm::groupGap);
    // The colour is worked out from values_ when the icon paints, so a change across zero attempts
    // needs a repaint of the icon.
    minusIcon_ = new IconView(glyphIcon(Glyph::remove), crrm::buttonIcon, [this](const AppTheme& t) {
        return values_.attempts > 0 ? t.colors.textPrimary : t.colors.textMuted;
    });
    // Starts without a tap action; show() gives it one once there is an attempt to remove.
    minus_ = new HitArea(minusIcon_, {}, kClimberMinusSign, crrm::buttonSize, std::nullopt, this);
    minus_->setObjectName(QStringLiteral("climberResultMinus"));
    minus_->setToolTip(kClimberMinusSign);
    group->addWidget(minus_, 0, Qt::AlignVCenter);

    auto* count = new QWidget(this);
    // A fixed width keeps the buttons in place when the count grows from one digit to two, such as
    // 9 to 10.
    count->setFixedWidth(crrm::countWidth);
    auto* countColumn = new QVBoxLayout(count);
    countColumn->setContentsMargins(0, 0, 0, 0);
    countColumn->setSpacing(0);
    attempts_ = new StyledText(QStringLiteral("0"), [](const AppTheme& t) {
        TextStyle style = t.text.bodyMedium.withSize(crrm::countSize).withWeight(800).withColor(t.colors.textPrimary);
        return style;
    }, count);
    attempts_->setObjectName(QStringLiteral("climberResultAttempts"));
    attempts_->setAlignment(Qt::AlignHCenter);
    auto* caption = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.bodySmall.withSize(crrm::captionSize).withColor(t.colors.textMuted);
    }, count);
    caption->setObjectName(QStringLiteral("climberResultTries"));
    caption->setAlignment(Qt::AlignHCenter);
    countColumn->addWidget(attempts_);
    countColumn->addWidget(caption);
    group->addWidget(count, 0, Qt::AlignVCenter);

    auto* plusIcon = new IconView(glyphIcon(Glyph::add), crrm::buttonIcon, [](const AppTheme& t) { return t.colors.textPrimary; });
    plus_ = new HitArea(plusIcon, [this] { ask(ClimberResultControl::Plus); }, kClimberPlusSign, crrm::buttonSize,
                        std::nullopt, this);
    plus_->setObjectName(QStringLiteral("climberResultPlus"));
    plus_->setToolTip(kClimberPlusSign);
    group->addWidget(plus_, 0, Qt::AlignVCenter);

    zone_ = new ClimberResultFlagChip(brand::warningAmber, [this] { ask(ClimberResultControl::Zone); }, this);
    zone_->setObjectName(QStringLiteral("climberResultZone"));
    top_ = new ClimberResultFlagChip(brand::successGreen, [this] { ask(ClimberResultControl::Top); }, this);
    top_->setObjectName(QStringLiteral("climberResultTop"));
    group->addWidget(zone_, 0, Qt::AlignVCenter);
    group->addWidget(top_, 0, Qt::AlignVCenter);
    line->addLayout(group);

    // Registered after the chips are created, because the callback uses both of them as well as
    // the caption.
    watchL10n(this, [this, caption](const l10n::AppLocalizations& l) {
        caption->setText(l.compResultTries());
        zone_->setLabel(l.compRankZones());
        top_->setLabel(l.compRankTops());
    });
    // The flag itself is ignored: refreshName() censors the stored raw name afresh, so switching
    // the filter off brings the full name back.
    profanityScope.watch(this, [this](const bool&) { refreshName(); });
}

void ClimberResultRow::show(const ClimberResultRowView& row)
{
    boulderId_ = row.boulder.id;
    boulderName_ = row.boulder.name;
    // Stored before any widget is refreshed, since the minus icon's colour and each later tap read
    // from here.
    values_ = row.values;
    refreshName();
    pending_->setVisible(row.pending);
    attempts_->setText(QString::number(values_.attempts));
    // Only while there is an attempt to take away; the focus stays where it is otherwise.
    const bool canLower = values_.attempts > 0;
    // hasOnTap() serves as the record of the last state, so the action is replaced only when the
    // count crosses zero. Going from 1 to 0 removes it and mutes the icon; going from 3 to 2
    // leaves both alone.
    if (canLower != minus_->hasOnTap()) {
        minus_->setOnTap(canLower ? std::function<void()>([this] { ask(ClimberResultControl::Minus); }) : nullptr);
        minusIcon_->update();
    }
    zone_->setSelected(values_.zone);
    top_->setSelected(values_.top);
    // Read back from the label after refreshName(), so a screen reader gets the censored name and
    // not the raw one.
    setAccessibleName(name_->text());
}

void ClimberResultRow::refreshName()
{
    name_->setText(censorFor(this, boulderName_));
}

// Starts from the values last shown and leaves them untouched. With no callback set, a tap does
// nothing.
void ClimberResultRow::ask(ClimberResultControl control)
{
    if (onChange_) onChange_(climberResultAfter(values_, control));
}

}  // namespace vrex
