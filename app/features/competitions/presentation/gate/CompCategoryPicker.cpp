#include "features/competitions/presentation/gate/CompCategoryPicker.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"
#include "platform/motion/AnimationController.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vrex {

namespace m = compCategoryPickerMetrics;

CompCategoryChoice::CompCategoryChoice(CompCategory category, QWidget* parent)
    : KeyTapDetector(parent),
      category_(category),
      fade_(std::make_unique<motion::AnimationController>(std::chrono::milliseconds(m::animationMs)))
{
    setObjectName(QStringLiteral("comp-category-") + compCategoryCode(category));
    setRingRadius(m::radius);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    text_ = new StyledText(QString(), [this](const AppTheme& t) {
        const QColor accent = t.colors.accent;
        return t.text.labelLarge.withColor(lerpColor(t.colors.textPrimary, accent, fade_->value()));
    });
    text_->setAlignment(Qt::AlignHCenter);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    fading_ = fade_->addListener([this] {
        text_->update();
        update();
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

CompCategoryChoice::~CompCategoryChoice() = default;

void CompCategoryChoice::setLabel(const QString& label)
{
    text_->setText(label);
    setAccessibleName(label);
}

QString CompCategoryChoice::label() const
{
    return text_->text();
}

void CompCategoryChoice::setLook(bool selected, bool error)
{
    const bool changed = selected != selected_;
    selected_ = selected;
    error_ = error;
    if (changed) {
        if (selected) fade_->forward();
        else fade_->reverse();
        QAccessible::State state;
        state.checked = true;
        QAccessibleStateChangeEvent event(this, state);
        QAccessible::updateAccessibility(&event);
    }
    setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    update();
}

QSize CompCategoryChoice::sizeHint() const
{
    return QSize(120, m::choiceHeight);
}

void CompCategoryChoice::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = *themeOf(this);
    const double t = fade_->value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(m::borderWidth / 2, m::borderWidth / 2, -m::borderWidth / 2,
                                              -m::borderWidth / 2);
    const QColor accent = theme.colors.accent;
    const QColor plain = error_ ? brand::errorRed : theme.colors.border;
    QColor fill = theme.colors.surface;
    fill = lerpColor(fill, withOpacity(accent, m::selectedFillOpacity), t);
    if (isHovered() || isPressed()) fill = lerpColor(fill, accent, isPressed() ? 0.06 : 0.03);
    painter.setPen(QPen(lerpColor(plain, accent, t), m::borderWidth));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, m::radius, m::radius);
}

CompCategoryPicker::CompCategoryPicker(std::function<void(CompCategory)> onChange, QWidget* parent)
    : QWidget(parent), onChange_(std::move(onChange))
{
    setObjectName(QStringLiteral("comp-category-picker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* title = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleMedium; });
    auto* help = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodySmall.withColor(t.colors.textSecondary); });
    column->addWidget(title);
    column->addWidget(help);
    auto* row = new QHBoxLayout;
    row->setSpacing(m::gap);
    row->setContentsMargins(0, 4, 0, 0);
    men_ = new CompCategoryChoice(CompCategory::Men, this);
    women_ = new CompCategoryChoice(CompCategory::Women, this);
    for (CompCategoryChoice* choice : {men_, women_}) {
        row->addWidget(choice, 1);
        choice->setOnTap([this, category = choice->category()] {
            if (enabled_ && onChange_) onChange_(category);
        });
    }
    column->addLayout(row);
    error_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodySmall.withColor(brand::errorRed); });
    error_->setObjectName(QStringLiteral("comp-category-error"));
    error_->hide();
    column->addWidget(error_);
    watchL10n(this, [this, title, help](const l10n::AppLocalizations& l) {
        title->setText(l.compCategoryTitle());
        help->setText(l.compCategoryGateHelp());
        men_->setLabel(l.compCategoryIsMan());
        women_->setLabel(l.compCategoryIsWoman());
    });
    refresh();
}

void CompCategoryPicker::setSelected(std::optional<CompCategory> category)
{
    selected_ = category;
    refresh();
}

void CompCategoryPicker::setError(const std::optional<QString>& error)
{
    hasError_ = error.has_value();
    error_->setText(error.value_or(QString()));
    error_->setVisible(hasError_);
    refresh();
}

void CompCategoryPicker::setPickEnabled(bool enabled)
{
    enabled_ = enabled;
    refresh();
}

CompCategoryChoice* CompCategoryPicker::choice(CompCategory category) const
{
    return category == CompCategory::Men ? men_ : women_;
}

void CompCategoryPicker::refresh()
{
    for (CompCategoryChoice* choice : {men_, women_}) {
        choice->setLook(selected_ == choice->category(), hasError_);
        choice->setEnabled(enabled_);
    }
}

}  // namespace vrex
