#include "features/home/presentation/polls/YesNoButton.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

namespace yesNoSize = yesNoButtonMetrics;

namespace {

// Announced as one button named by its label; busy counts as disabled.
class YesNoButtonAccessible final : public QAccessibleWidget {
public:
    explicit YesNoButtonAccessible(YesNoButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) return button()->label();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.disabled = button()->busy();
        s.focusable = true;
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    YesNoButton* button() const { return static_cast<YesNoButton*>(widget()); }
};

QAccessibleInterface* yesNoButtonAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String("vrex::YesNoButton")) {
        if (auto* button = qobject_cast<YesNoButton*>(object)) return new YesNoButtonAccessible(button);
    }
    return nullptr;
}

}  // namespace

YesNoButton::YesNoButton(QString label, QIcon icon, bool primary, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), label_(std::move(label)), primary_(primary), action_(std::move(onTap))
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&yesNoButtonAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumHeight(yesNoSize::minHeight);
    setRingRadius(yesNoSize::ringRadius);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(yesNoSize::paddingH, yesNoSize::paddingV, yesNoSize::paddingH, yesNoSize::paddingV);
    row->setSpacing(yesNoSize::gap);
    row->addStretch(1);
    icon_ = new IconView(std::move(icon), yesNoSize::iconSize, [this](const AppTheme&) { return contentColour(); });
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    text_ = new StyledText(label_, [this](const AppTheme& t) {
        return t.text.labelLarge.withWeight(700).withColor(contentColour());
    });
    text_->setMaxLines(2);
    text_->setAlignment(Qt::AlignHCenter);
    text_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(text_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    setChild(content);

    setOnTap([this] {
        if (busy_ || !action_) return;
        const auto action = action_;
        action();
    });
    setAccessibleName(label_);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void YesNoButton::setLabel(const QString& label)
{
    if (label == label_) return;
    label_ = label;
    text_->setText(label);
    setAccessibleName(label);
}

void YesNoButton::setBusy(bool busy)
{
    if (busy == busy_) return;
    busy_ = busy;
    setCursor(busy ? Qt::ArrowCursor : Qt::PointingHandCursor);
    icon_->update();
    text_->update();
    update();
}

QColor YesNoButton::fillColour() const
{
    const AppTheme& t = *themeOf(this);
    return primary_ ? withOpacity(t.colors.accent, yesNoSize::primaryFill) : t.colors.background;
}

QColor YesNoButton::borderColour() const
{
    const AppTheme& t = *themeOf(this);
    return primary_ ? withOpacity(t.colors.accent, yesNoSize::primaryBorder) : t.colors.border;
}

QColor YesNoButton::contentColour() const
{
    const AppTheme& t = *themeOf(this);
    const QColor colour = primary_ ? t.colors.accent : t.colors.textPrimary;
    return busy_ ? withOpacity(colour, colour.alphaF() * yesNoSize::busyOpacity) : colour;
}

void YesNoButton::paintEvent(QPaintEvent*)
{
    const AppTheme& t = *themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(borderColour(), 1));
    p.setBrush(fillColour());
    p.drawRoundedRect(box, yesNoSize::radius, yesNoSize::radius);
    if (!busy_ && (isPressed() || isHovered())) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(t.colors.accent, isPressed() ? yesNoSize::pressedInk : yesNoSize::hoveredInk));
        p.drawRoundedRect(box, yesNoSize::radius, yesNoSize::radius);
    }
}

}  // namespace vrex
