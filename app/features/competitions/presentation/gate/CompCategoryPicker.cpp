/*
 * Draws the two category buttons and the picker that holds them. A tap only reports the category
 * through the callback; the look changes when the owner calls setSelected, setError or
 * setPickEnabled, each of which stores its value and runs refresh() on both buttons. A button
 * turns a change of selection into a fade, and the fade's value drives the colours of its border,
 * fill, icon and text together. Assistive tools see each button through its own accessible
 * interface, created by a factory that the first button installs.
 */
#include "features/competitions/presentation/gate/CompCategoryPicker.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "platform/motion/AnimationController.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vrex {

namespace m = compCategoryPickerMetrics;

namespace {

// A choice is one button with its label and selected state.
class CategoryChoiceAccessible final : public QAccessibleWidget {
public:
    explicit CategoryChoiceAccessible(CompCategoryChoice* choice) : QAccessibleWidget(choice, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) return choice()->label();
        return QAccessibleWidget::text(kind);
    }
    // Read from the button on each call, so it cannot drift from what is selected.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        s.checkable = true;
        s.checked = choice()->isSelected();
        return s;
    }
    // The icon and the text are child widgets, which would otherwise be announced separately.
    // These three overrides must agree that there are none.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    CompCategoryChoice* choice() const { return static_cast<CompCategoryChoice*>(widget()); }
};

// Qt passes the class name with its namespace as the key. Null for other classes lets Qt go on to
// its other factories.
QAccessibleInterface* categoryChoiceAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String("vrex::CompCategoryChoice")) {
        if (auto* choice = qobject_cast<CompCategoryChoice*>(object)) return new CategoryChoiceAccessible(choice);
    }
    return nullptr;
}

}  // namespace

CompCategoryChoice::CompCategoryChoice(CompCategory category, QWidget* parent)
    : KeyTapDetector(parent),
      category_(category),
      fade_(std::make_unique<motion::AnimationController>(std::chrono::milliseconds(m::animationMs)))
{
    // The static makes this run once per process, however many buttons are created; a second
    // install would only repeat the lookup.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&categoryChoiceAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("comp-category-") + compCategoryCode(category));
    setCursor(Qt::PointingHandCursor);
    setRingRadius(m::radius);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(m::choiceHeight);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(m::sidePadding, 0, m::sidePadding, 0);
    // Reads the fade when called, so the same function gives a new colour at each step. It is kept
    // as a member for the listener below to set again.
    textStyle_ = [this](const AppTheme& t) {
        return t.text.labelLarge.withColor(lerpColor(t.colors.textPrimary, t.colors.accent, fade_->value()));
    };
    text_ = new StyledText(QString(), textStyle_);
    const IconView::ColourOf iconColour = [this](const AppTheme& t) {
        return lerpColor(t.colors.textSecondary, t.colors.accent, fade_->value());
    };
    auto* icon = new IconView(glyphIcon(category == CompCategory::Men ? Glyph::male : Glyph::female), m::iconSize, iconColour);
    // The stretches at both ends keep the icon and label centred as a pair.
    row->addStretch(1);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addSpacing(m::iconGap);
    row->addWidget(text_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // Setting the same style functions again makes the text and icon work out their colours anew,
    // and update() repaints the box, so all three move in step.
    fading_ = fade_->addListener([this, icon, iconColour] {
        text_->setStyleOf(textStyle_);
        icon->setColourOf(iconColour);
        update();
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

// Defined here because the header only declares AnimationController, and unique_ptr needs the full
// type to delete it.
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

// The fade and the announcement run only when the selection really changes, so refresh() may call
// this at any time without restarting them. A change of the error alone just repaints.
void CompCategoryChoice::setLook(bool selected, bool error)
{
    const bool changed = selected != selected_;
    selected_ = selected;
    error_ = error;
    if (changed) {
        if (selected) fade_->forward();
        else fade_->reverse();
        QAccessible::State state;
        // In this event a set flag names the state that changed, not its new value, so it is true
        // for deselecting as well. The new value is read through state(), which is why selected_
        // is stored first.
        state.checked = true;
        QAccessibleStateChangeEvent event(this, state);
        QAccessible::updateAccessibility(&event);
    }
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
    // Half the pen, 0.75, is taken off each side, because the border is drawn centred on the
    // outline and its outer half would be clipped.
    const QRectF box = QRectF(rect()).adjusted(m::borderWidth / 2, m::borderWidth / 2, -m::borderWidth / 2,
                                              -m::borderWidth / 2);
    const QColor accent = theme.colors.accent;
    // The resting border colour, blended towards the accent by t. At t = 1 only the accent is
    // left, so a chosen button shows no red even during an error.
    const QColor plain = error_ ? brand::errorRed : theme.colors.border;
    QColor fill = theme.colors.surface;
    fill = lerpColor(fill, withOpacity(accent, m::selectedFillOpacity), t);
    // Pressing wins over hovering, with 0.06 of the accent against 0.03.
    if (isHovered() || isPressed()) fill = lerpColor(fill, accent, isPressed() ? m::pressedInk : m::hoverInk);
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
        // The category is captured by value, as the loop variable is gone by the time of a tap.
        // Nothing is selected here: the owner decides and answers with setSelected.
        choice->setOnTap([this, category = choice->category()] {
            if (enabled_ && onChange_) onChange_(category);
        });
    }
    column->addLayout(row);
    error_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodySmall.withColor(brand::errorRed); });
    error_->setObjectName(QStringLiteral("comp-category-error"));
    error_->hide();
    column->addWidget(error_);
    // The title, help and button labels are created empty and get their words here, again after a
    // change of language.
    watchL10n(this, [this, title, help](const l10n::AppLocalizations& l) {
        title->setText(l.compCategoryTitle());
        help->setText(l.compCategoryGateHelp());
        men_->setLabel(l.compCategoryIsMan());
        women_->setLabel(l.compCategoryIsWoman());
    });
    refresh();
}

// An empty optional equals neither category, so it clears both buttons.
void CompCategoryPicker::setSelected(std::optional<CompCategory> category)
{
    selected_ = category;
    refresh();
}

// The red borders depend on whether an error is given, not on its text, so an empty string still
// counts as one.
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

// Brings both buttons in line with the stored selection, error and enabled flag, so the setters
// may be called in any order.
void CompCategoryPicker::refresh()
{
    for (CompCategoryChoice* choice : {men_, women_}) {
        choice->setLook(selected_ == choice->category(), hasError_);
        choice->setEnabled(enabled_);
    }
}

}  // namespace vrex
