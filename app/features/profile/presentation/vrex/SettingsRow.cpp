/*
 * Lays out a settings row as a fixed leading column, a stretching title and an optional trailing
 * view, and makes it tappable only while it has an action. Both constructors end in build(), which
 * leaves the row inert; setAction() then switches the tap handler, focus and cursor together. The
 * divider shares the row's metrics, so its line begins where the titles do.
 */
#include "features/profile/presentation/vrex/SettingsRow.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

SettingsRow::SettingsRow(Glyph icon, QWidget* trailing, ColourOf iconColour, QWidget* parent) : KeyTapDetector(parent)
{
    if (!iconColour) iconColour = [](const AppTheme& t) { return t.colors.accent; };
    // Only this constructor sets icon_. A row built from a leading widget leaves it null, and
    // setIcon() then does nothing.
    icon_ = new IconView(glyphIcon(icon), settingsRowMetrics::iconSize, std::move(iconColour));
    build(icon_, trailing);
}

SettingsRow::SettingsRow(QWidget* leading, QWidget* trailing, QWidget* parent) : KeyTapDetector(parent)
{
    build(leading, trailing);
}

void SettingsRow::build(QWidget* leading, QWidget* trailing)
{
    namespace m = settingsRowMetrics;
    setObjectName(QStringLiteral("settingsRow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    leading_ = leading;
    trailing_ = trailing;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(m::paddingH, m::paddingV, m::paddingH, m::paddingV);
    row->setSpacing(0);
    // The leading view sits in the icon's column, so every title starts at the dividers' indent.
    auto* slot = new QWidget(this);
    slot->setAttribute(Qt::WA_TranslucentBackground);
    // The width is fixed even when leading is null, so the title still starts at 16 + 24 + 16 =
    // 56.
    slot->setFixedWidth(m::iconSize);
    auto* slotLayout = new QHBoxLayout(slot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    if (leading) slotLayout->addWidget(leading, 0, Qt::AlignCenter);
    row->addWidget(slot, 0, Qt::AlignVCenter);
    row->addSpacing(m::iconGap);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = settingsRowMetrics::titleSize, .color = t.colors.textPrimary};
    }, this);
    row->addWidget(title_, 1, Qt::AlignVCenter);
    if (trailing) {
        row->addSpacing(m::trailingGap);
        trailing->setParent(this);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    setFocusPolicy(Qt::NoFocus);
}

void SettingsRow::setTitle(const QString& title)
{
    title_->setText(title);
    setAccessibleName(title);
}

void SettingsRow::setAction(std::function<void()> action, bool guarded)
{
    // An empty action is not wrapped, so that the test below still sees it as empty and the row
    // becomes inert.
    if (action && guarded) action = TapGuard::wrap(std::move(action));
    // Read before the move in the next statement, after which the content of action is
    // unspecified.
    const bool tappable = static_cast<bool>(action);
    setOnTap(std::move(action));
    setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SettingsRow::setIcon(Glyph icon)
{
    if (icon_) icon_->setIcon(glyphIcon(icon));
}

// Returned without a parent; build() gives it one when it is passed in as the trailing view.
QWidget* SettingsRow::chevron()
{
    return new IconView(glyphIcon(Glyph::chevronRight), settingsRowMetrics::chevronSize,
                        [](const AppTheme& t) { return t.colors.textMuted; });
}

QWidget* SettingsRow::smallIcon(Glyph glyph, int size)
{
    return new IconView(glyphIcon(glyph), size, [](const AppTheme& t) { return t.colors.textMuted; });
}

SettingsDivider::SettingsDivider(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void SettingsDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The rectangle starts at 56 but is as wide as the whole widget, so its end is clipped: at a
    // width of 300 it spans 56 to 356 and shows up to 300.
    painter.fillRect(QRect(settingsRowMetrics::dividerIndent, 0, width(), 1), colorsOf(this).border);
}

}  // namespace vrex
