/*
 * Shows one setting and reports taps without changing the setting itself. The caller puts the
 * value and the change action in through setValue(); flip() hands the opposite value to that
 * action, and the row looks different only when setValue() is called again. The phone toggle works
 * the same way with setPush() and its own action, apart from the row's tap.
 */
#include "features/profile/presentation/NotifySwitchRow.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

NotifySwitchRow::NotifySwitchRow(Glyph glyph, QWidget* parent) : KeyTapDetector(parent)
{
    namespace m = notifySwitchRowMetrics;
    setObjectName(QStringLiteral("notifySwitchRow"));
    // Not fixed: a fixed height would cap the wrapped text's height at one line's.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(m::horizontalPadding, m::verticalPadding, m::horizontalPadding, m::verticalPadding);
    row->setSpacing(0);
    // The colour depends on value_ through the captured row, not on the theme alone, so whoever
    // changes value_ has to repaint the icon.
    icon_ = new IconView(glyphIcon(glyph), m::iconSize, [this](const AppTheme& t) {
        return value_ ? t.colors.accent : t.colors.textMuted;
    }, this);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addSpacing(m::iconGap);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m::hintGap);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = notifySwitchRowMetrics::titleSize, .weight = notifySwitchRowMetrics::titleWeight,
                         .color = t.colors.textPrimary};
    }, this);
    hint_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = notifySwitchRowMetrics::hintSize, .color = t.colors.textSecondary};
    }, this);
    column->addWidget(title_);
    column->addWidget(hint_);
    row->addLayout(column, 1);
    row->addSpacing(m::switchGap);
    pushIcon_ = new IconView(glyphIcon(Glyph::phoneOff), m::pushIconSize, [this](const AppTheme& t) {
        return pushState_.value_or(false) ? t.colors.accent : t.colors.textMuted;
    });
    // Reports the opposite of the shown state, and only with both a state and an action.
    // pushState_ itself is left to the next setPush().
    push_ = new HitArea(pushIcon_, [this] {
        if (pushState_ && onPush_) onPush_(!*pushState_);
    }, QString(), m::pushSize);
    push_->setParent(this);
    // Hidden until setPush() brings a state.
    push_->hide();
    row->addWidget(push_, 0, Qt::AlignVCenter);
    switch_ = new ToggleSwitch(false, {}, this);
    // The row takes the taps and the keys; the switch only shows the value.
    switch_->setAttribute(Qt::WA_TransparentForMouseEvents);
    switch_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    setOnTap([this] { flip(); });
}

void NotifySwitchRow::setTexts(const QString& title, const QString& hint)
{
    title_->setText(title);
    hint_->setText(hint);
    setAccessibleName(title);
    setAccessibleDescription(hint);
}

// Value and action always come together: an empty action replaces the old one, so a row becomes
// disabled by the same call that sets its value.
void NotifySwitchRow::setValue(bool value, std::function<void(bool)> onChanged)
{
    value_ = value;
    onChanged_ = std::move(onChanged);
    switch_->setValue(value);
    // Shown disabled without an action; the switch itself never reacts on its own.
    switch_->setOnChanged(onChanged_ ? std::function<void(bool)>([](bool) {}) : std::function<void(bool)>());
    // A disabled row also leaves the tab order, so the keyboard does not stop on it.
    setFocusPolicy(onChanged_ ? Qt::StrongFocus : Qt::NoFocus);
    // The icon's colour is worked out from value_, and nothing else here tells it that the value
    // changed.
    icon_->update();
}

// No state hides the toggle and leaves its icon and tips as they were, unseen. With a state, the
// tip describes the present one: true shows the phone and onTip, false the crossed variant and
// offTip.
void NotifySwitchRow::setPush(std::optional<bool> push, std::function<void(bool)> onPush, const QString& onTip,
                              const QString& offTip)
{
    pushState_ = push;
    onPush_ = std::move(onPush);
    push_->setVisible(push.has_value());
    if (!push) return;
    pushIcon_->setIcon(glyphIcon(*push ? Glyph::phone : Glyph::phoneOff));
    push_->setToolTip(*push ? onTip : offTip);
    push_->setAccessibleName(*push ? onTip : offTip);
}

// With value_ false this reports true, and value_ stays false until the caller answers with
// setValue().
void NotifySwitchRow::flip()
{
    if (onChanged_) onChanged_(!value_);
}

}  // namespace vrex
